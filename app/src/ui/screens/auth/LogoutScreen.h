#pragma once

#include <QCoroTask>
#include <QWidget>

#include <optional>

class QLabel;

namespace sovaliko::ui {

class AccountGateway;
class AppNavigator;

// The sign-out screen: a goodbye on the brand green while pending changes are pushed and the
// device leaves the workspace (at least 1.6 s), then the sign-in screen with the identifier.
class LogoutScreen : public QWidget {
    Q_OBJECT

public:
    static constexpr int minimumMs = 1600;

    LogoutScreen(AccountGateway& gateway, AppNavigator& navigator, const QString& name,
                 std::optional<QString> login, QWidget* parent = nullptr);

    // "À bientôt, Awa !" from the first word of the trimmed name; "À bientôt !" when blank.
    static QString greeting(const QString& name);
    QString greetingText() const;

protected:
    void showEvent(QShowEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    QCoro::Task<> _run();

    AccountGateway& _gateway;
    AppNavigator& _navigator;
    std::optional<QString> _login;
    QLabel* _greeting;
    QWidget* _mark;
    bool _started = false;
};

} // namespace sovaliko::ui

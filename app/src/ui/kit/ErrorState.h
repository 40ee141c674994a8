#pragma once

#include <QWidget>

class QLabel;
class QPushButton;

namespace sovaliko::ui {

// The error placeholder of a screen whose data failed to load: "Erreur : " followed by the
// message, and an optional retry button.
class ErrorState : public QWidget {
    Q_OBJECT
public:
    explicit ErrorState(const QString& message, bool retry = false, QWidget* parent = nullptr);

    QString text() const;
    QPushButton* retryButton() const { return _retry; }

    static QString textFor(const QString& message) { return QStringLiteral("Erreur : ") + message; }

signals:
    void retryRequested();

private:
    QLabel* _text;
    QPushButton* _retry = nullptr;
};

} // namespace sovaliko::ui

#pragma once

#include <QWidget>

#include <functional>

class QLabel;
class QPushButton;

namespace sovaliko::ui {

// What a screen asks the messenger to show.
struct SnackBarRequest {
    QString text;
    int durationMs = 4000; // 0 or less: stays until dismissed, acted on or hidden
    QString actionLabel;   // empty: no action
    std::function<void()> action;
};

// A floating message in ink with background-coloured text, and an optional action.
class SnackBar : public QWidget {
    Q_OBJECT
public:
    explicit SnackBar(const SnackBarRequest& request, QWidget* parent = nullptr);

    QString text() const;
    QPushButton* actionButton() const { return _action; }

signals:
    void actionTriggered();

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QLabel* _label;
    QPushButton* _action = nullptr;
};

} // namespace sovaliko::ui

#pragma once

#include "ui/kit/SnackBar.h"

#include <QObject>
#include <QPointer>
#include <QQueue>

class QTimer;

namespace sovaliko::ui {

// The shell-level messenger: shows one snack bar at a time floating at the bottom of its host
// widget, queues the others, and lets a screen hide the current one (to replace it at once).
class SnackBarMessenger : public QObject {
    Q_OBJECT
public:
    explicit SnackBarMessenger(QWidget* host);

    // The messenger of the nearest enclosing widget that has one, or nullptr.
    static SnackBarMessenger* of(const QWidget* widget);

    void show(const SnackBarRequest& request);
    void show(const QString& text, int durationMs = 4000) { show(SnackBarRequest{text, durationMs, {}, {}}); }
    // Hides the current snack bar now; the next queued one (if any) follows.
    void hideCurrent();
    // Hides the current snack bar and forgets the queue.
    void clear();

    SnackBar* current() const { return _current; }
    int queued() const { return static_cast<int>(_queue.size()); }
    // Space kept free under the snack bar (a bottom navigation bar, for instance).
    void setBottomMargin(int margin);

signals:
    void currentChanged();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void _showNext();
    void _place();

    QWidget* _host;
    QPointer<SnackBar> _current;
    QQueue<SnackBarRequest> _queue;
    QTimer* _timer;
    int _bottomMargin = 0;
};

} // namespace sovaliko::ui

/*
 * Queues snack-bar requests and shows them one at a time as SnackBar children of the host, which
 * _place puts at the bottom centre. The single-shot timer and the bar's action both lead to
 * hideCurrent, which removes the bar and at once calls _showNext for the next request. An event
 * filter on the host re-places the bar on resize and layout requests. currentChanged fires once
 * per show or hide.
 */
#include "ui/kit/SnackBarMessenger.h"

#include <QEvent>
#include <QTimer>
#include <QWidget>

namespace sovaliko::ui {

// Parented to the host, so of() finds it and it is destroyed along with the host.
SnackBarMessenger::SnackBarMessenger(QWidget* host) : QObject(host), _host(host), _timer(new QTimer(this)) {
    setObjectName(QStringLiteral("snackBarMessenger"));
    _timer->setSingleShot(true);
    connect(_timer, &QTimer::timeout, this, &SnackBarMessenger::hideCurrent);
    _host->installEventFilter(this);
}

SnackBarMessenger* SnackBarMessenger::of(const QWidget* widget) {
    for (const QWidget* w = widget; w; w = w->parentWidget()) {
        // The walk starts at the widget itself, so passing the host directly finds its own
        // messenger.
        if (auto* messenger = w->findChild<SnackBarMessenger*>(QString(), Qt::FindDirectChildrenOnly))
            return messenger;
    }
    return nullptr;
}

void SnackBarMessenger::show(const SnackBarRequest& request) {
    _queue.enqueue(request);
    if (!_current) _showNext();
}

void SnackBarMessenger::hideCurrent() {
    // Stopping the timer first keeps a pending timeout from hiding the next bar early.
    _timer->stop();
    if (_current) {
        _current->hide();
        // deleteLater rather than delete, because hideCurrent also runs from inside the bar's own
        // actionTriggered connection.
        _current->deleteLater();
        _current = nullptr;
    }
    _showNext();
    // When a next bar was shown, _showNext has already emitted, so each call emits exactly once.
    if (!_current) emit currentChanged();
}

void SnackBarMessenger::clear() {
    _queue.clear();
    hideCurrent();
}

void SnackBarMessenger::setBottomMargin(int margin) {
    _bottomMargin = margin;
    _place();
}

void SnackBarMessenger::_showNext() {
    if (_current || _queue.isEmpty()) return;
    const SnackBarRequest request = _queue.dequeue();
    auto* bar = new SnackBar(request, _host);
    _current = bar;
    // The action is copied into the lambda because request is a local copy that ends with this
    // call.
    connect(bar, &SnackBar::actionTriggered, this, [this, action = request.action] {
        // Hide first: the action may show another snack bar or close the host.
        hideCurrent();
        if (action) action();
    });
    _place();
    bar->show();
    bar->raise();
    if (request.durationMs > 0) _timer->start(request.durationMs);
    emit currentChanged();
}

void SnackBarMessenger::_place() {
    if (!_current) return;
    // Floating: 16 from the edges, at most 560 wide, centred on wide windows.
    const int width = std::min(_host->width() - 32, 560);
    // heightForWidth returns the layout's height for the wrapped text, or -1 when there is none,
    // in which case sizeHint is used.
    const int height =
        _current->heightForWidth(width) > 0 ? _current->heightForWidth(width) : _current->sizeHint().height();
    // The bottom edge sits _bottomMargin plus 16 px above the host's bottom: a host height of 800,
    // a margin of 64 and a bar of 48 give y 672.
    _current->setGeometry((_host->width() - width) / 2, _host->height() - _bottomMargin - 16 - height, width,
                          height);
    _current->raise();
}

bool SnackBarMessenger::eventFilter(QObject* watched, QEvent* event) {
    if (watched == _host && (event->type() == QEvent::Resize || event->type() == QEvent::LayoutRequest))
        _place();
    // Events are only observed, never consumed.
    return QObject::eventFilter(watched, event);
}

} // namespace sovaliko::ui

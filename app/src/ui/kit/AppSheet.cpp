/*
 * Shows a modal bottom sheet as a child widget covering the whole window: the sheet paints the
 * scrim and places a rounded white panel holding the builder's content, slid up by one animation.
 * The animated value _shown drives both the panel's offset and the scrim's opacity; close reverses
 * it, and the end of that run emits closed, hides the sheet and deletes it. Event filters on the
 * window and the application keep the sheet sized to the window and pull stray focus back inside.
 * showAppSheet turns open and closed into an awaitable result.
 */
#include "ui/kit/AppSheet.h"

#include "ui/kit/AppTheme.h"

#include <QApplication>
#include <QCoroFuture>
#include <QEasingCurve>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPromise>
#include <QVBoxLayout>
#include <QVariantAnimation>

namespace sovaliko::ui {

namespace {

constexpr int kMaxSheetWidth = 640;

// The white panel with its rounded top and the optional drag handle.
class SheetPanel : public QWidget {
public:
    SheetPanel(bool handle, QWidget* parent) : QWidget(parent), _handle(handle) {
        setObjectName(QStringLiteral("appSheetPanel"));
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const qreal r = AppTheme::largeRadius;
        QPainterPath path;
        const QRectF box = rect();
        // The sides start one pixel below the bottom so the fill reaches the window edge without a
        // gap.
        path.moveTo(box.left(), box.bottom() + 1);
        path.lineTo(box.left(), box.top() + r);
        path.arcTo(QRectF(box.left(), box.top(), 2 * r, 2 * r), 180, -90);
        path.lineTo(box.right() - r, box.top());
        path.arcTo(QRectF(box.right() - 2 * r, box.top(), 2 * r, 2 * r), 90, -90);
        path.lineTo(box.right(), box.bottom() + 1);
        path.closeSubpath();
        painter.fillPath(path, Qt::white);
        if (_handle) {
            painter.setPen(Qt::NoPen);
            painter.setBrush(AppTheme::line);
            // The handle is 32 × 4, centred and 12 pixels from the top, inside the 28-pixel top
            // margin used when it is shown.
            painter.drawRoundedRect(QRectF(width() / 2.0 - 16, 12, 32, 4), 2, 2);
        }
    }

private:
    bool _handle;
};

} // namespace

AppSheet::AppSheet(QWidget* window, const AppSheetBuilder& builder, const AppSheetOptions& options)
    : QWidget(window), _options(options) {
    setObjectName(QStringLiteral("appSheet"));
    setFocusPolicy(Qt::StrongFocus);
    _panel = new SheetPanel(options.showDragHandle, this);
    auto* column = new QVBoxLayout(_panel);
    // Clear of the bottom edge by at least 8; the top leaves room for the handle.
    column->setContentsMargins(0, options.showDragHandle ? 28 : 16, 0, 8);
    column->setSpacing(0);
    // The builder receives the sheet so the content can call close(value). A null builder or a
    // null result leaves the panel empty.
    _content = builder ? builder(this) : nullptr;
    if (_content) column->addWidget(_content);

    _slide = new QVariantAnimation(this);
    _slide->setDuration(250);
    _slide->setEasingCurve(QEasingCurve::OutCubic);
    connect(_slide, &QVariantAnimation::valueChanged, this, [this](const QVariant& v) {
        _shown = v.toReal();
        _place();
        update();
    });
    connect(_slide, &QVariantAnimation::finished, this, [this] {
        // The opening run also ends here; only the closing run tears the sheet down.
        if (!_closing) return;
        emit closed(_result);
        hide();
        deleteLater();
    });

    // Resize events from the window keep the sheet covering it through _place.
    window->installEventFilter(this);
    // Focus changes anywhere are watched so that Tab cannot wander to the screen underneath.
    qApp->installEventFilter(this);
    // This is captured before the sheet takes focus and restored by the destructor.
    _previousFocus = QApplication::focusWidget();
    setGeometry(window->rect());
    _place();
    show();
    raise();
    _focusInside();
    _slide->setStartValue(0.0);
    _slide->setEndValue(1.0);
    _slide->start();
}

AppSheet::~AppSheet() {
    if (_previousFocus) _previousFocus->setFocus(Qt::OtherFocusReason);
}

void AppSheet::_focusInside() {
    if (_content) {
        _content->setFocus(Qt::OtherFocusReason);
        // Focus goes to the content, then to the next widget in the chain if that widget lies
        // inside the sheet and accepts Tab.
        if (QWidget* first = _content->nextInFocusChain();
            first && isAncestorOf(first) && first->focusPolicy() & Qt::TabFocus)
            first->setFocus(Qt::TabFocusReason);
    }
    // When nothing inside took focus, the sheet itself holds it so that Escape still reaches
    // keyPressEvent.
    if (!hasFocus() && !isAncestorOf(QApplication::focusWidget())) setFocus(Qt::OtherFocusReason);
}

AppSheet* AppSheet::open(QWidget* context, const AppSheetBuilder& builder, const AppSheetOptions& options) {
    if (!context) return nullptr;
    return new AppSheet(context->window(), builder, options);
}

void AppSheet::close(const QVariant& value) {
    // Repeated closes keep the first value and do not restart the animation.
    if (_closing) return;
    _closing = true;
    _result = value;
    _slide->stop();
    // The slide starts from the current position, so closing halfway through opening slides down
    // from there, over 180 ms instead of 250.
    _slide->setStartValue(_shown);
    _slide->setEndValue(0.0);
    _slide->setDuration(180);
    _slide->start();
}

QRect AppSheet::_panelRect() const {
    const int w = std::min(width(), kMaxSheetWidth);
    // For an 800-pixel-high window, the panel may reach 776 pixels when scroll controlled and 450
    // otherwise.
    const int maxHeight = _options.isScrollControlled ? height() - 24 : height() * 9 / 16;
    int h = _panel->layout()->hasHeightForWidth() ? _panel->layout()->totalHeightForWidth(w)
                                                  : _panel->sizeHint().height();
    // The content's preferred height is kept at or above the panel's minimum and capped by
    // maxHeight.
    h = std::min(std::max(h, _panel->minimumSizeHint().height()), maxHeight);
    // With h = 300 and _shown = 0.5, the panel's top is 150 above the window's bottom, so half of
    // the panel is visible.
    const int y = height() - static_cast<int>(h * _shown);
    // The panel is centred horizontally and is never wider than 640.
    return {(width() - w) / 2, y, w, h};
}

void AppSheet::_place() {
    if (parentWidget()) setGeometry(parentWidget()->rect());
    _panel->setGeometry(_panelRect());
}

bool AppSheet::eventFilter(QObject* watched, QEvent* event) {
    if (watched == parentWidget() && event->type() == QEvent::Resize) _place();
    if (event->type() == QEvent::FocusIn && !_closing) {
        auto* widget = qobject_cast<QWidget*>(watched);
        // Only focus landing on another widget of the same window, outside the sheet, is pulled
        // back. Widgets in other windows keep their focus.
        if (widget && widget != this && widget->window() == window() && !isAncestorOf(widget)) {
            // Moved back after the focus change completes, not from inside it.
            QMetaObject::invokeMethod(this, &AppSheet::_focusInside, Qt::QueuedConnection);
        }
    }
    return QWidget::eventFilter(watched, event);
}

void AppSheet::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    QColor scrim = AppTheme::ink;
    scrim.setAlphaF(0.45 * _shown);
    painter.fillRect(rect(), scrim);
}

void AppSheet::mousePressEvent(QMouseEvent* event) {
    // A press on the scrim outside the panel dismisses the sheet with an empty value.
    if (!_panel->geometry().contains(event->position().toPoint())) close();
}

void AppSheet::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Escape) {
        close();
        return;
    }
    QWidget::keyPressEvent(event);
}

QCoro::Task<QVariant> showAppSheet(QWidget* context, AppSheetBuilder builder, AppSheetOptions options) {
    AppSheet* sheet = AppSheet::open(context, builder, options);
    if (!sheet) co_return QVariant();
    // The answer travels through a future, so the caller resumes from the event loop and never
    // inside the sheet's own signal or destructor. A sheet destroyed with its window (never
    // closed) answers nothing.
    auto promise = std::make_shared<QPromise<QVariant>>();
    promise->start();
    const auto settle = [promise](const QVariant& value) {
        // Both closed and destroyed reach this point; the first call wins, so a sheet that emitted
        // closed before its deletion answers only once.
        if (promise->future().isFinished()) return;
        promise->addResult(value);
        promise->finish();
    };
    QObject::connect(sheet, &AppSheet::closed, sheet, settle);
    // If closed never fired, destruction settles the future with an empty value.
    QObject::connect(sheet, &QObject::destroyed, [settle] { settle(QVariant()); });
    co_return co_await promise->future();
}

} // namespace sovaliko::ui

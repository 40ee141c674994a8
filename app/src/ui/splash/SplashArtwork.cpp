/*
 * Draws each splash frame from SplashTimeline::frameAt at the elapsed time. The clock and the
 * one-shot route timer start on the first show only; a 16 ms precise timer repaints while shown
 * and stops on hide or when frozen. freezeAt pins the time to one value, and routeDue fires when
 * the route timer elapses, setting _routed first. Each paint fills the primary colour, then draws
 * the bubbles, the cap with its face under one transform, and the name and slogan fading in below
 * the cap's resting place.
 */
#include "ui/splash/SplashArtwork.h"

#include "core/StartTrace.h"
#include "ui/kit/AppTheme.h"

#include <QPainter>
#include <QSvgRenderer>
#include <QTimer>

namespace sovaliko::ui {

SplashArtwork::SplashArtwork(QWidget* parent)
    : QWidget(parent), _cap(new QSvgRenderer(QStringLiteral(":/assets/brand/anim-capsule.svg"), this)),
      _face(new QSvgRenderer(QStringLiteral(":/assets/brand/anim-visage.svg"), this)),
      _name(new QSvgRenderer(QStringLiteral(":/assets/brand/anim-nom-blanc.svg"), this)),
      _frameTimer(new QTimer(this)), _routeTimer(new QTimer(this)) {
    setObjectName(QStringLiteral("splashArtwork"));
    // The face is the brand: assistive technologies read the product name.
    setAccessibleName(QStringLiteral("Sovaliko"));
    // paintEvent fills the whole rectangle, so Qt need not erase the background first.
    setAttribute(Qt::WA_OpaquePaintEvent);
    _frameTimer->setInterval(16);
    _frameTimer->setTimerType(Qt::PreciseTimer);
    // qOverload<> picks the argument-less update() so each tick schedules a full repaint.
    connect(_frameTimer, &QTimer::timeout, this, qOverload<>(&QWidget::update));
    _routeTimer->setSingleShot(true);
    connect(_routeTimer, &QTimer::timeout, this, [this] {
        _routed = true;
        emit routeDue();
    });
}

qint64 SplashArtwork::elapsedMs() const {
    // A frozen time wins even before the first show; unfrozen, the time stays 0 until the clock
    // starts.
    if (_frozen) return *_frozen;
    return _clock.isValid() ? _clock.elapsed() : 0;
}

void SplashArtwork::freezeAt(qint64 ms) {
    _frozen = ms;
    _frameTimer->stop();
    update();
}

void SplashArtwork::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // Only the first show starts the clock and the route timer; a later show resumes the same
    // timeline instead of rewinding it.
    if (!_clock.isValid()) {
        _clock.start();
        _routeTimer->start(SplashTimeline::routeAfterMs);
    }
    // A frozen frame never restarts the repaint timer.
    if (!_frozen) _frameTimer->start();
}

void SplashArtwork::hideEvent(QHideEvent* event) {
    QWidget::hideEvent(event);
    // Only repainting stops here; the route timer is left running.
    _frameTimer->stop();
}

void SplashArtwork::paintEvent(QPaintEvent*) {
    core::StartTrace::mark("splash-first-paint");
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.fillRect(rect(), AppTheme::primary);

    const SplashTimeline::Frame f = SplashTimeline::frameAt(elapsedMs(), QSizeF(size()));

    // Foam under the cap.
    painter.setPen(Qt::NoPen);
    for (const auto& bubble : f.bubbles) {
        QColor colour = AppTheme::background;
        colour.setAlphaF(bubble.opacity);
        painter.setBrush(colour);
        painter.drawEllipse(bubble.centre, bubble.radius, bubble.radius);
    }

    // The cap, squashed from its bottom edge as if pressed onto the counter.
    painter.save();
    // Origin moves to the cap centre and rotates; the translate–scale–translate around half keeps
    // the bottom edge fixed. With capSize 120 and scaleY 0.88 the bottom stays at +60 while the
    // top moves from −60 to −45.6.
    painter.translate(f.capCentre);
    painter.rotate(f.rotationDeg);
    const qreal half = f.capSize / 2;
    painter.translate(0, half);
    painter.scale(f.scaleX, f.scaleY);
    painter.translate(0, -half);
    const QRectF capBox(-half, -half, f.capSize, f.capSize);
    _cap->render(&painter, capBox);
    // The face is centred in the cap box at faceScale of its size: half 60 and faceScale 0.86 give
    // a 103.2 side.
    const qreal faceHalf = half * f.faceScale;
    _face->render(&painter, QRectF(-faceHalf, -faceHalf, 2 * faceHalf, 2 * faceHalf));
    painter.restore();

    // Name and slogan below the cap's resting place.
    const qreal capBottom = SplashTimeline::finalCapTop(height()) + SplashTimeline::finalCapSize;
    const QRectF nameBox(width() / 2.0 - 115, capBottom + 18 + f.nameOffset, 230, 50);
    if (f.nameOpacity > 0) {
        painter.setOpacity(f.nameOpacity);
        _name->render(&painter, nameBox);
    }
    if (f.sloganOpacity > 0) {
        painter.setOpacity(f.sloganOpacity);
        painter.setPen(AppTheme::background);
        painter.setFont(AppTheme::bodyFont(16, 400));
        // The slogan sits 14 below the 50-high name box, which starts 18 under the cap, plus its
        // sliding offset.
        const QRectF sloganBox(0, capBottom + 18 + 50 + 14 + f.sloganOffset, width(), 24);
        painter.drawText(sloganBox, Qt::AlignHCenter | Qt::AlignVCenter, slogan);
    }
    // Opacity is reset so the painter leaves this event at full opacity.
    painter.setOpacity(1);
}

} // namespace sovaliko::ui

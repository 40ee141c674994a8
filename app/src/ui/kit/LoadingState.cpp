/*
 * Draws a spinner: a light full ring with a darker arc whose start and length both follow _phase,
 * which the looping animation drives from 0 to 1 every 1.4 s, repainting on each step. The
 * animation runs only while the widget is shown.
 */
#include "ui/kit/LoadingState.h"

#include "ui/kit/AppTheme.h"

#include <QPainter>
#include <QVariantAnimation>

#include <cmath>

namespace sovaliko::ui {

LoadingState::LoadingState(QWidget* parent) : QWidget(parent), _spin(new QVariantAnimation(this)) {
    setObjectName(QStringLiteral("loadingState"));
    setAccessibleName(QStringLiteral("Chargement…"));
    _spin->setStartValue(0.0);
    _spin->setEndValue(1.0);
    _spin->setDuration(1400);
    _spin->setLoopCount(-1);
    connect(_spin, &QVariantAnimation::valueChanged, this, [this](const QVariant& v) {
        _phase = v.toReal();
        update();
    });
}

void LoadingState::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    _spin->start();
}

void LoadingState::hideEvent(QHideEvent* event) {
    QWidget::hideEvent(event);
    _spin->stop(); // no timer work for a hidden spinner
}

void LoadingState::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF box(width() / 2.0 - 18, height() / 2.0 - 18, 36, 36);
    painter.setPen(QPen(AppTheme::primaryLight, 4));
    painter.drawEllipse(box);
    // The arc grows and shrinks while it turns.
    const qreal span = 40 + 220 * (0.5 - 0.5 * std::cos(_phase * 2 * M_PI));
    const qreal start = -_phase * 720;
    painter.setPen(QPen(AppTheme::primary, 4, Qt::SolidLine, Qt::RoundCap));
    painter.drawArc(box, int(start * 16), int(-span * 16));
}

} // namespace sovaliko::ui

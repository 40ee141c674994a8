/*
 * Draws the brand picture from its SVG resource, scaled to the widget's shorter side and centred,
 * so it keeps its proportions at any widget size.
 */
#include "ui/kit/BrandSymbol.h"

#include <QPainter>
#include <QSvgRenderer>

namespace sovaliko::ui {

BrandSymbol::BrandSymbol(QWidget* parent) : QWidget(parent), _renderer(new QSvgRenderer(resourcePath, this)) {
    setAccessibleName(QStringLiteral("Sovaliko"));
}

void BrandSymbol::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // Square area on the shorter side; the leftover space is split evenly on both sides.
    const int side = std::min(width(), height());
    _renderer->render(&painter, QRectF((width() - side) / 2.0, (height() - side) / 2.0, side, side));
}

} // namespace sovaliko::ui

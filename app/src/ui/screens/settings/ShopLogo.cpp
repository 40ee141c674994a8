/*
 * Paints the shop's logo square. setSettings decodes the logo file once into _picture and asks for
 * a repaint. paintEvent then draws either that picture clipped to rounded corners or the bundled
 * SVG symbol whenever _picture is null.
 */
#include "ui/screens/settings/ShopLogo.h"

#include "state/ShopSettings.h"
#include "ui/kit/BrandSymbol.h"

#include <QImageReader>
#include <QPainter>
#include <QPainterPath>
#include <QSvgRenderer>

namespace sovaliko::ui {

ShopLogo::ShopLogo(int size, QWidget* parent)
    : QWidget(parent), _size(size), _symbol(new QSvgRenderer(BrandSymbol::resourcePath, this)) {
    setObjectName(QStringLiteral("shopLogo"));
    setFixedSize(size, size);
}

void ShopLogo::setSettings(const state::ShopSettings& settings) {
    // Cleared first, so that settings without a logo, or with an unreadable file, fall back to the
    // symbol instead of keeping the previous picture.
    _picture = QPixmap();
    if (settings.hasLogo()) {
        QImageReader reader(*settings.logoPath);
        // Applies the orientation recorded in the file, such as camera rotation, while decoding.
        reader.setAutoTransform(true);
        const QImage image = reader.read();
        // An unreadable file shows the default symbol rather than an empty square.
        if (!image.isNull()) _picture = QPixmap::fromImage(image);
    }
    update();
}

void ShopLogo::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    const QRectF box(0, 0, _size, _size);
    if (_picture.isNull()) {
        _symbol->render(&painter, box);
        return;
    }
    // For the settings screen's side of 110, the radius is 24.2.
    const qreal radius = 0.22 * _size;
    QPainterPath clip;
    clip.addRoundedRect(box, radius, radius);
    painter.setClipPath(clip);
    // The whole picture is scaled to fill the square exactly, so a 200×100 image is drawn at
    // 110×110 in a 110 widget.
    painter.drawPixmap(box, _picture, QRectF(_picture.rect()));
}

} // namespace sovaliko::ui

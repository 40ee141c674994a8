/*
 * Draws the kit's glyphs from vector outlines on a 24-unit grid. shapeOf() describes each glyph as
 * three paths; paintLayer() scales them into a box and draws the solid part, then the strokes,
 * then the cutouts, which in the filled variant erase pixels instead of adding them. Because that
 * erasing would also clear whatever was painted earlier, paint() first draws into a transparent
 * image and only then composes it onto the caller's painter, and icon() draws into fresh
 * transparent pixmaps for a QIcon.
 */
#include "ui/kit/KitIcons.h"

#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

namespace sovaliko::ui {

namespace {

QPainterPath roundRect(qreal x, qreal y, qreal w, qreal h, qreal r) {
    QPainterPath path;
    path.addRoundedRect(QRectF(x, y, w, h), r, r);
    return path;
}

// Joins the points in order with straight segments; `closed` adds the segment back to the first
// point so the path can be filled. Two near-equal points such as (12, 16.5) and (12, 16.6) give a
// tiny segment that the round cap of the 2-unit pen turns into a dot.
QPainterPath polyline(std::initializer_list<QPointF> points, bool closed = false) {
    QPainterPath path;
    bool first = true;
    for (const QPointF& p : points) {
        if (first)
            path.moveTo(p);
        else
            path.lineTo(p);
        first = false;
    }
    if (closed) path.closeSubpath();
    return path;
}

// Closed shapes (filled in the solid variant) and open strokes of each glyph.
struct Shape {
    // Drawn with the pen, and also filled with the colour in the filled variant.
    QPainterPath solid;
    // Always drawn with the pen only, never filled.
    QPainterPath strokes;
    // Strokes drawn in the surface colour over a filled shape (details that must stay visible).
    QPainterPath cutouts;
};

// Coordinates are grid units with (12, 12) the centre. Every Glyph has a case; a value outside the
// enum leaves all three paths empty, so nothing is drawn.
Shape shapeOf(KitIcons::Glyph glyph) {
    Shape s;
    switch (glyph) {
    case KitIcons::Back:
        s.strokes = polyline({{19, 12}, {5, 12}});
        s.strokes.addPath(polyline({{11, 6}, {5, 12}, {11, 18}}));
        break;
    case KitIcons::Close:
        s.strokes = polyline({{6, 6}, {18, 18}});
        s.strokes.addPath(polyline({{18, 6}, {6, 18}}));
        break;
    case KitIcons::ChevronLeft:
        s.strokes = polyline({{15, 5}, {8, 12}, {15, 19}});
        break;
    case KitIcons::ChevronRight:
        s.strokes = polyline({{9, 5}, {16, 12}, {9, 19}});
        break;
    case KitIcons::Calendar:
        s.solid = roundRect(3.5, 5, 17, 15.5, 2.5);
        // The line at y 10 crosses the whole body width: filled, it is cut out of the rectangle;
        // outlined, it is drawn as a line.
        s.cutouts = polyline({{3.5, 10}, {20.5, 10}});
        s.strokes = polyline({{8, 3}, {8, 7}});
        s.strokes.addPath(polyline({{16, 3}, {16, 7}}));
        break;
    case KitIcons::Erase:
        s.solid = polyline({{9, 5}, {20, 5}, {21, 6}, {21, 18}, {20, 19}, {9, 19}, {3, 12}}, true);
        s.cutouts = polyline({{12, 9}, {17, 15}});
        s.cutouts.addPath(polyline({{17, 9}, {12, 15}}));
        break;
    case KitIcons::Error:
        s.solid.addEllipse(QPointF(12, 12), 9, 9);
        s.cutouts = polyline({{12, 7}, {12, 13}});
        // A 0.1-unit segment that the round cap turns into the dot under the bar.
        s.cutouts.addPath(polyline({{12, 16.5}, {12, 16.6}}));
        break;
    case KitIcons::Empty:
        s.solid = roundRect(3, 5, 18, 14, 2.5);
        s.cutouts = polyline({{3, 13}, {8, 13}, {9.5, 16}, {14.5, 16}, {16, 13}, {21, 13}});
        break;
    case KitIcons::Check:
        s.strokes = polyline({{5, 12.5}, {10, 17.5}, {19, 7}});
        break;
    case KitIcons::Plus:
        s.strokes = polyline({{12, 5}, {12, 19}});
        s.strokes.addPath(polyline({{5, 12}, {19, 12}}));
        break;
    case KitIcons::Dashboard:
        s.solid = roundRect(3.5, 3.5, 7.5, 9, 2);
        s.solid.addPath(roundRect(13, 3.5, 7.5, 5.5, 2));
        s.solid.addPath(roundRect(13, 11, 7.5, 9.5, 2));
        s.solid.addPath(roundRect(3.5, 14.5, 7.5, 6, 2));
        break;
    // The three short strokes, the curve joining them and the long one at x 7 are strokes only;
    // the shape at x 14 to 17 is the one solid part, so only it fills in the solid variant.
    case KitIcons::RestaurantMenu: {
        s.strokes = polyline({{5, 3}, {5, 8}});
        s.strokes.addPath(polyline({{9, 3}, {9, 8}}));
        s.strokes.addPath(polyline({{7, 3}, {7, 21}}));
        QPainterPath bowl;
        bowl.moveTo(5, 8);
        bowl.quadTo(5, 11, 7, 11);
        bowl.quadTo(9, 11, 9, 8);
        s.strokes.addPath(bowl);
        QPainterPath blade;
        blade.moveTo(17, 21);
        blade.lineTo(17, 3);
        blade.cubicTo(14, 4.5, 13.5, 11, 14, 13.5);
        blade.lineTo(17, 13.5);
        s.solid = blade;
        break;
    }
    case KitIcons::Receipt:
        // The points along the bottom alternate between y 21 and 19.5 to give a zigzag edge;
        // closing the path makes it fillable.
        s.solid = polyline({{5.5, 3},
                            {18.5, 3},
                            {18.5, 21},
                            {16.3, 19.5},
                            {14.2, 21},
                            {12, 19.5},
                            {9.8, 21},
                            {7.7, 19.5},
                            {5.5, 21}},
                           true);
        s.cutouts = polyline({{9, 8}, {15, 8}});
        s.cutouts.addPath(polyline({{9, 12}, {15, 12}}));
        s.cutouts.addPath(polyline({{9, 16}, {13, 16}}));
        break;
    case KitIcons::PointOfSale:
        s.solid = roundRect(3, 11, 18, 10, 2.5);
        // A rounded rectangle put in strokes stays an outline even in the filled variant, while
        // the base at y 11 fills.
        s.strokes = roundRect(6.5, 3, 11, 5.5, 1.5);
        s.strokes.addPath(polyline({{12, 8.5}, {12, 11}}));
        s.cutouts = polyline({{7, 15}, {7.1, 15}});
        s.cutouts.addPath(polyline({{12, 15}, {12.1, 15}}));
        s.cutouts.addPath(polyline({{17, 15}, {17.1, 15}}));
        s.cutouts.addPath(polyline({{7, 18}, {17, 18}}));
        break;
    case KitIcons::Table:
        s.solid = roundRect(2.5, 7, 19, 4, 1.5);
        s.strokes = polyline({{6, 11}, {6, 20}});
        s.strokes.addPath(polyline({{18, 11}, {18, 20}}));
        s.strokes.addPath(polyline({{6, 15.5}, {18, 15.5}}));
        break;
    case KitIcons::Phone:
    case KitIcons::PhoneOff:
        s.solid = roundRect(7, 2.5, 10, 19, 2.5);
        s.cutouts = polyline({{10.5, 18}, {13.5, 18}});
        // PhoneOff adds a slash stroke and, as a cutout, a parallel line offset up and to the
        // right; filled, that cutout erases a gap beside the slash.
        if (glyph == KitIcons::PhoneOff) {
            s.strokes = polyline({{3, 3}, {21, 21}});
            s.cutouts.addPath(polyline({{4.5, 2}, {22, 19.5}}));
        }
        break;
    case KitIcons::Megaphone:
        s.solid = polyline({{3.5, 9.5}, {8, 9.5}, {17, 4.5}, {17, 19.5}, {8, 14.5}, {3.5, 14.5}}, true);
        s.strokes = polyline({{7, 14.5}, {8.5, 20}});
        s.strokes.addPath(polyline({{20, 10}, {20, 14}}));
        break;
    case KitIcons::Tag:
        s.solid = polyline({{3, 3.5}, {11.5, 3.5}, {21, 13}, {13, 21}, {3.5, 11.5}}, true);
        s.cutouts = polyline({{7.5, 7.5}, {7.6, 7.6}});
        break;
    case KitIcons::Warning:
        s.solid = polyline({{12, 3}, {21.5, 20}, {2.5, 20}}, true);
        s.cutouts = polyline({{12, 9}, {12, 14}});
        s.cutouts.addPath(polyline({{12, 17}, {12, 17.1}}));
        break;
    case KitIcons::CloudDone:
    case KitIcons::CloudOff: {
        QPainterPath cloud;
        cloud.moveTo(7, 19);
        cloud.cubicTo(3.5, 19, 2, 16.5, 2.5, 14.5);
        cloud.cubicTo(3, 12.5, 4.8, 11.3, 6.5, 11.5);
        cloud.cubicTo(7, 7.5, 10, 5, 13, 5.2);
        cloud.cubicTo(16.5, 5.4, 18.5, 8, 18.7, 10.8);
        cloud.cubicTo(21, 11, 22.2, 13, 22, 15);
        cloud.cubicTo(21.8, 17.3, 20, 19, 17.5, 19);
        cloud.closeSubpath();
        s.solid = cloud;
        if (glyph == KitIcons::CloudDone) {
            s.cutouts = polyline({{8.5, 13}, {11, 15.5}, {15.5, 10.5}});
        } else {
            s.strokes = polyline({{3, 3}, {21, 21}});
            s.cutouts = polyline({{4.5, 2}, {22, 19.5}});
        }
        break;
    }
    case KitIcons::Sync: {
        QPainterPath top;
        // arcMoveTo places the pen at 160° on the 16-unit circle without drawing; the sweep of
        // −140° runs clockwise to 20°, across the top. The bottom arc does the same from −20° to
        // −160°, and each arc gets an arrowhead near its end.
        top.arcMoveTo(QRectF(4, 4, 16, 16), 160);
        top.arcTo(QRectF(4, 4, 16, 16), 160, -140);
        s.strokes = top;
        s.strokes.addPath(polyline({{20.5, 5.5}, {19.5, 9.3}, {15.8, 8.3}}));
        QPainterPath bottom;
        bottom.arcMoveTo(QRectF(4, 4, 16, 16), -20);
        bottom.arcTo(QRectF(4, 4, 16, 16), -20, -140);
        s.strokes.addPath(bottom);
        s.strokes.addPath(polyline({{3.5, 18.5}, {4.5, 14.7}, {8.2, 15.7}}));
        break;
    }
    case KitIcons::Download:
        s.strokes = polyline({{12, 3.5}, {12, 15}});
        s.strokes.addPath(polyline({{7, 10.5}, {12, 15.5}, {17, 10.5}}));
        s.strokes.addPath(polyline({{4, 16}, {4, 20}, {20, 20}, {20, 16}}));
        break;
    case KitIcons::Delete:
        s.solid = polyline({{6, 7}, {18, 7}, {17, 21}, {7, 21}}, true);
        s.strokes = polyline({{3.5, 7}, {20.5, 7}});
        s.strokes.addPath(polyline({{9, 7}, {9.5, 3.5}, {14.5, 3.5}, {15, 7}}));
        s.cutouts = polyline({{10, 11}, {10, 17}});
        s.cutouts.addPath(polyline({{14, 11}, {14, 17}}));
        break;
    case KitIcons::Image:
        s.solid = roundRect(3, 4.5, 18, 15, 2.5);
        s.cutouts = polyline({{5.5, 17}, {10, 12}, {13, 15}, {15.5, 12.5}, {18.5, 16}});
        s.cutouts.addPath(polyline({{8, 8.5}, {8.1, 8.6}}));
        break;
    }
    return s;
}

} // namespace

namespace {

// Paints on a transparent layer: the solid variant cuts its details out of the shape, which
// must not punch through whatever lies under the icon on screen.
void paintLayer(QPainter& painter, KitIcons::Glyph glyph, const QRectF& box, const QColor& colour,
                bool filled) {
    const Shape shape = shapeOf(glyph);
    // Saved and restored so the transform, pen, brush and composition mode go back to the caller's
    // state.
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.translate(box.topLeft());
    // A 48-pixel box scales every grid coordinate by 2, so the 2-unit pen becomes 4 pixels wide.
    painter.scale(box.width() / 24.0, box.height() / 24.0);
    painter.setPen(QPen(colour, 2.0, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    painter.setBrush(filled ? QBrush(colour) : Qt::NoBrush);
    painter.drawPath(shape.solid);
    painter.setBrush(Qt::NoBrush);
    painter.drawPath(shape.strokes);
    if (filled) {
        // DestinationOut removes colour wherever the pen draws, whatever its colour; black only
        // makes the pen fully opaque so the erase is complete.
        painter.setCompositionMode(QPainter::CompositionMode_DestinationOut);
        painter.setPen(QPen(Qt::black, 2.0, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    }
    painter.drawPath(shape.cutouts);
    painter.restore();
}

} // namespace

void KitIcons::paint(QPainter& painter, Glyph glyph, const QRectF& box, const QColor& colour, bool filled) {
    // Without a device the layer is built at scale 1. At dpr 2 a 28 × 28 box gives a 56 × 56 image
    // drawn back into the 28 × 28 logical box, so the glyph stays sharp.
    const qreal dpr = painter.device() ? painter.device()->devicePixelRatioF() : 1.0;
    QImage layer((box.size() * dpr).toSize(), QImage::Format_ARGB32_Premultiplied);
    layer.fill(Qt::transparent);
    {
        QPainter layerPainter(&layer);
        // The layer painter ends with this block, before the image is drawn.
        paintLayer(layerPainter, glyph, QRectF(QPointF(0, 0), box.size() * dpr), colour, filled);
    }
    layer.setDevicePixelRatio(dpr);
    painter.drawImage(box.topLeft(), layer);
}

QIcon KitIcons::icon(Glyph glyph, const QColor& colour, bool filled) {
    QIcon icon;
    // A disabled button shows its icon faded in the same colour rather than the style's grey.
    QColor faded = colour;
    // An opaque colour thus fades to alpha 0.35; a half-transparent one to 0.175.
    faded.setAlphaF(colour.alphaF() * 0.35);
    for (const auto& [mode, ink] : {std::pair{QIcon::Normal, colour}, std::pair{QIcon::Disabled, faded}}) {
        // Each mode gets a 24-pixel and a 48-pixel rendering tagged with scale 1 and 2, so QIcon
        // can pick the sharper one on high-density screens.
        for (int scale : {1, 2}) {
            QPixmap pixmap(24 * scale, 24 * scale);
            pixmap.fill(Qt::transparent);
            {
                QPainter painter(&pixmap);
                paintLayer(painter, glyph, QRectF(0, 0, pixmap.width(), pixmap.height()), ink, filled);
            }
            pixmap.setDevicePixelRatio(scale);
            icon.addPixmap(pixmap, mode);
        }
    }
    return icon;
}

} // namespace sovaliko::ui

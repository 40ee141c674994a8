#pragma once

// The kit's own line icons, drawn on a 24-unit grid with round strokes so that every screen has
// one consistent set without shipping a third-party icon font. `filled` gives the solid variant
// used for a selected navigation destination.

#include <QColor>
#include <QIcon>

class QPainter;
class QRectF;

namespace sovaliko::ui {

class KitIcons {
public:
    enum Glyph {
        Back,
        Close,
        ChevronLeft,
        ChevronRight,
        Calendar,
        Erase,
        Error,
        Empty,
        Check,
        Plus,
        Dashboard,
        RestaurantMenu,
        Receipt,
        PointOfSale,
        Table,
        Phone,
        PhoneOff,
        Megaphone,
        Tag,
        Warning,
        CloudDone,
        CloudOff,
        Sync,
        Download,
        Delete,
        Image,
    };

    static QIcon icon(Glyph glyph, const QColor& colour, bool filled = false);
    // Draws the glyph scaled into `box`.
    static void paint(QPainter& painter, Glyph glyph, const QRectF& box, const QColor& colour,
                      bool filled = false);
};

} // namespace sovaliko::ui

/*
 * Decides wideness from the top-level window's width; a null widget is narrow.
 */
#include "ui/kit/Responsive.h"

#include <QWidget>

namespace sovaliko::ui {

bool isWide(const QWidget* widget) {
    if (!widget) return false;
    return isWideWidth(widget->window()->width());
}

} // namespace sovaliko::ui

/*
 * Gives a push button the chip role from the theme's sheet, optionally checkable, at a fixed size.
 */
#include "ui/kit/Chip.h"

namespace sovaliko::ui {

Chip::Chip(const QString& text, bool choice, QWidget* parent) : QPushButton(text, parent) {
    setProperty("kitRole", QStringLiteral("chip"));
    setCheckable(choice);
    setCursor(Qt::PointingHandCursor);
    // Fixed policy keeps the chip at its size hint, so a layout does not stretch it.
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

} // namespace sovaliko::ui

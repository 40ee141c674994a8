/*
 * A proxy over Fusion that answers 0 for two hints, dialog-button icons and underlined shortcut
 * letters, and passes every other hint on to Fusion.
 */
#include "ui/kit/AppStyle.h"

#include <QStyleFactory>

namespace sovaliko::ui {

AppStyle::AppStyle() : QProxyStyle(QStyleFactory::create(QStringLiteral("Fusion"))) {}

int AppStyle::styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                        QStyleHintReturn* returnData) const {
    switch (hint) {
    case SH_DialogButtonBox_ButtonsHaveIcons:
        return 0;
    case SH_UnderlineShortcut:
        return 0;
    default:
        return QProxyStyle::styleHint(hint, option, widget, returnData);
    }
}

} // namespace sovaliko::ui

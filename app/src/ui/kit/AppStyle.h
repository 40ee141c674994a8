#pragma once

#include <QProxyStyle>

namespace sovaliko::ui {

// Fusion with the few behaviours the theme's style sheet cannot change: no icons on dialog
// buttons (a desktop theme adds ticks and crosses), no underlined shortcut letters.
class AppStyle : public QProxyStyle {
    Q_OBJECT
public:
    AppStyle();
    int styleHint(StyleHint hint, const QStyleOption* option = nullptr, const QWidget* widget = nullptr,
                  QStyleHintReturn* returnData = nullptr) const override;
};

} // namespace sovaliko::ui

#pragma once

// The one light theme of the till: colour table, typefaces, radii, sizes, the application
// style sheet and palette. Every screen takes its look from here, never from literal colours.

#include <QColor>
#include <QFont>
#include <QString>

class QApplication;
class QPalette;

namespace sovaliko::ui {

class AppTheme {
public:
    // Colours that carry meaning across screens.
    static inline const QColor primary{0x0E, 0x6B, 0x4E};
    static inline const QColor primaryDark{0x0A, 0x4F, 0x3A};
    static inline const QColor primaryLight{0xE6, 0xF6, 0xEF};
    static inline const QColor accent{0xF2, 0x8C, 0x1E};
    static inline const QColor accentLight{0xFD, 0xEB, 0xD6};
    static inline const QColor warning{0x9A, 0x4A, 0x00};
    static inline const QColor danger{0xB4, 0x23, 0x18};
    static inline const QColor dangerLight{0xFD, 0xEC, 0xEA};
    static inline const QColor background{0xFF, 0xF6, 0xEA};
    static inline const QColor ink{0x1D, 0x1B, 0x18};
    static inline const QColor mutedInk{0x5B, 0x56, 0x50};
    static inline const QColor bodyInk{0x3A, 0x36, 0x32};
    static inline const QColor line{0xE8, 0xDC, 0xCB};
    static inline const QColor surface{0xFF, 0xFF, 0xFF};

    // Shapes and touch sizes (logical pixels).
    static constexpr int radius = 14;      // cards, buttons, inputs
    static constexpr int largeRadius = 24; // dialogs, top of bottom sheets, app bar bottom edge
    static constexpr int buttonHeight = 48;
    static constexpr int textButtonHeight = 44;
    static constexpr int appBarHeight = 64;

    static inline const QString bodyFamily = QStringLiteral("Inter");
    static inline const QString titleFamily = QStringLiteral("Baloo 2");

    // Registers the bundled Inter and Baloo 2 files once per process. Returns true when both
    // families are available afterwards.
    static bool loadFonts();

    // Inter at a pixel size; weight 400 for body, 600 for emphasis.
    static QFont bodyFont(int pixelSize = 15, int weight = 400);
    // Baloo 2: display 40, headlines 28/24/22 at weight 800, title 20 at weight 600.
    static QFont titleFont(int pixelSize, int weight = 800);
    static QFont displayFont() { return titleFont(40); }
    static QFont headlineFont(int pixelSize = 24) { return titleFont(pixelSize); }
    static QFont appBarTitleFont() { return titleFont(20, 600); }

    static QPalette palette();
    static QString styleSheet();

    // Fonts, Fusion style, palette and style sheet on the whole application.
    static void apply(QApplication& app);

    // "#RRGGBB" or "rgba(r,g,b,a)" for style sheets.
    static QString css(const QColor& colour);
};

} // namespace sovaliko::ui

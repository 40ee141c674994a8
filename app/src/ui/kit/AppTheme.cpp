/*
 * Builds the till's single light look from the colour and size constants declared in the header:
 * loadFonts registers the bundled typefaces, bodyFont and titleFont build fonts from them, palette
 * maps the colours onto QPalette roles, and styleSheet fills a Qt style sheet template whose
 * @tokens become colours through css. apply runs these on the application in one fixed order.
 * Every function here is static and reads only the constants and the resource fonts; loadFonts
 * alone keeps state, a once-per-process result.
 */
#include "ui/kit/AppTheme.h"

#include "ui/kit/AppStyle.h"

#include <QApplication>
#include <QFontDatabase>
#include <QPalette>

namespace sovaliko::ui {

namespace {

// Resource paths for three weights of each family, regular to bold for Inter and 600 to 800 for
// Baloo 2, matching the weights bodyFont and titleFont are asked for.
const char* const kFontFiles[] = {
    ":/fonts/Inter-Regular.otf",
    ":/fonts/Inter-SemiBold.otf",
    ":/fonts/Inter-Bold.otf",
    ":/fonts/baloo-2-latin-600-normal.woff2",
    ":/fonts/baloo-2-latin-700-normal.woff2",
    ":/fonts/baloo-2-latin-800-normal.woff2",
};

} // namespace

bool AppTheme::loadFonts() {
    // The lambda runs on the first call only; a function-local static is initialised once even
    // with concurrent callers, so later calls return the cached answer without registering the
    // files again.
    static const bool loaded = [] {
        for (const char* file : kFontFiles)
            QFontDatabase::addApplicationFont(QString::fromLatin1(file));
        const QStringList families = QFontDatabase::families();
        // True only when both family names are known afterwards, whether from these files or
        // already installed on the system.
        return families.contains(bodyFamily) && families.contains(titleFamily);
    }();
    return loaded;
}

// The weight is cast straight to QFont::Weight, whose values run 100 to 900, so 400 is Normal, 600
// DemiBold and 800 ExtraBold.
QFont AppTheme::bodyFont(int pixelSize, int weight) {
    // If loadFonts has not registered Inter, the font system substitutes another family for this
    // name.
    QFont font(bodyFamily);
    font.setPixelSize(pixelSize);
    font.setWeight(static_cast<QFont::Weight>(weight));
    font.setStyleStrategy(QFont::PreferAntialias);
    return font;
}

// Same construction as bodyFont but on Baloo 2; displayFont, headlineFont and appBarTitleFont in
// the header all come through here.
QFont AppTheme::titleFont(int pixelSize, int weight) {
    QFont font(titleFamily);
    font.setPixelSize(pixelSize);
    font.setWeight(static_cast<QFont::Weight>(weight));
    font.setStyleStrategy(QFont::PreferAntialias);
    return font;
}

// Style sheets take either form; an opaque colour gets the shorter hex name.
QString AppTheme::css(const QColor& colour) {
    // QColor::name gives lower-case hex, so primary becomes "#0e6b4e".
    if (colour.alpha() == 255) return colour.name(QColor::HexRgb);
    // The alpha goes out as an integer from 0 to 255, the same form the sheet itself uses in
    // rgba(255,255,255,40).
    return QStringLiteral("rgba(%1,%2,%3,%4)")
        .arg(colour.red())
        .arg(colour.green())
        .arg(colour.blue())
        .arg(colour.alpha());
}

// Covers what widgets read from the palette rather than the style sheet, such as placeholder text,
// highlights and tooltips.
QPalette AppTheme::palette() {
    QPalette p;
    p.setColor(QPalette::Window, background);
    p.setColor(QPalette::WindowText, ink);
    p.setColor(QPalette::Base, surface);
    p.setColor(QPalette::AlternateBase, background);
    p.setColor(QPalette::Text, ink);
    p.setColor(QPalette::PlaceholderText, mutedInk);
    p.setColor(QPalette::Button, surface);
    p.setColor(QPalette::ButtonText, primary);
    p.setColor(QPalette::BrightText, surface);
    p.setColor(QPalette::Highlight, primary);
    p.setColor(QPalette::HighlightedText, surface);
    p.setColor(QPalette::Link, primary);
    p.setColor(QPalette::ToolTipBase, ink);
    p.setColor(QPalette::ToolTipText, background);
    p.setColor(QPalette::Light, surface);
    p.setColor(QPalette::Midlight, background);
    p.setColor(QPalette::Mid, line);
    p.setColor(QPalette::Dark, mutedInk);
    p.setColor(QPalette::Shadow, ink);
    // The setColor calls above, given no group, set every colour group; these three override only
    // the Disabled group so that disabled text reads in muted ink instead of ink.
    p.setColor(QPalette::Disabled, QPalette::Text, mutedInk);
    p.setColor(QPalette::Disabled, QPalette::WindowText, mutedInk);
    p.setColor(QPalette::Disabled, QPalette::ButtonText, mutedInk);
    return p;
}

// Built anew on every call: the template text below, then one pass of token replacement.
QString AppTheme::styleSheet() {
    // Widgets pick their look with the dynamic property "kitRole" (and "variant" for buttons),
    // so that a plain QPushButton already looks like a filled primary button.
    QString qss = QStringLiteral(R"(
QWidget { color: @ink; }
QToolTip { background: @ink; color: @background; border: none; border-radius: 8px; padding: 6px 10px; }

QPushButton {
  background: @primary; color: white; border: none; border-radius: 14px;
  min-height: 48px; padding: 0 22px; font-weight: 600; font-size: 15px;
}
QPushButton:hover { background: #117C5B; }
QPushButton:pressed { background: @primaryDark; }
QPushButton:disabled { background: @line; color: @mutedInk; }
QPushButton:focus { outline: none; }
QPushButton[variant="tonal"] { background: @primaryLight; color: @primaryDark; }
QPushButton[variant="tonal"]:hover { background: #D5EFE3; }
QPushButton[variant="outlined"] { background: white; color: @primary; border: 1px solid @line; }
QPushButton[variant="outlined"]:hover { background: @primaryLight; }
QPushButton[variant="text"] { background: transparent; color: @primary; min-height: 44px; padding: 0 12px; }
QPushButton[variant="text"]:hover { background: @primaryLight; }
QPushButton[variant="text"]:disabled { background: transparent; color: @mutedInk; }
QPushButton[variant="danger"] { background: @danger; color: white; }
QPushButton[variant="danger"]:hover { background: #9C1D13; }
QPushButton[variant="dangerText"] { background: transparent; color: @danger; min-height: 44px; padding: 0 12px; }
QPushButton[variant="dangerText"]:hover { background: @dangerLight; }

QPushButton[kitRole="chip"] {
  background: white; color: @bodyInk; border: 1px solid @line; border-radius: 20px;
  min-height: 40px; max-height: 40px; padding: 0 16px; font-weight: 600; font-size: 14px;
}
QPushButton[kitRole="chip"]:hover { background: @background; }
QPushButton[kitRole="chip"]:checked { background: @primaryLight; color: @primaryDark; border-color: @primary; }

QPushButton[kitRole="segment"] {
  background: white; color: @bodyInk; border: 1px solid @line; border-radius: 0;
  min-height: 44px; padding: 0 16px; font-weight: 600; font-size: 14px;
}
QPushButton[kitRole="segment"][segmentPosition="middle"] { border-left: none; }
QPushButton[kitRole="segment"][segmentPosition="last"] { border-left: none; }
QPushButton[kitRole="segment"][segmentPosition="first"] { border-top-left-radius: 22px; border-bottom-left-radius: 22px; }
QPushButton[kitRole="segment"][segmentPosition="last"] { border-top-right-radius: 22px; border-bottom-right-radius: 22px; }
QPushButton[kitRole="segment"][segmentPosition="only"] { border-radius: 22px; }
QPushButton[kitRole="segment"]:hover { background: @background; }
QPushButton[kitRole="segment"]:checked { background: @primaryLight; color: @primaryDark; }

QToolButton[kitRole="icon"] { background: transparent; border: none; border-radius: 22px; min-width: 44px; min-height: 44px; }
QToolButton[kitRole="icon"]:hover { background: @primaryLight; }
QToolButton[kitRole="icon"]:disabled { background: transparent; }
QToolButton[kitRole="appBarIcon"] { background: transparent; border: none; border-radius: 22px; min-width: 44px; min-height: 44px; color: white; }
QToolButton[kitRole="appBarIcon"]:hover { background: rgba(255,255,255,40); }

QLineEdit, QPlainTextEdit, QTextEdit, QSpinBox, QComboBox {
  background: white; color: @ink; border: 1px solid @line; border-radius: 14px;
  padding: 0 15px; min-height: 48px; font-size: 15px;
  selection-background-color: @primaryLight; selection-color: @primaryDark;
}
QPlainTextEdit, QTextEdit { padding: 10px 14px; }
QLineEdit:focus, QPlainTextEdit:focus, QTextEdit:focus, QSpinBox:focus, QComboBox:focus {
  border: 2px solid @primary; padding: 0 14px;
}
QLineEdit[error="true"] { border: 1px solid @danger; }
QLineEdit[error="true"]:focus { border: 2px solid @danger; }
QLineEdit:disabled { background: @background; color: @mutedInk; }
QComboBox::drop-down { border: none; width: 32px; }
QComboBox QAbstractItemView { background: white; border: 1px solid @line; selection-background-color: @primaryLight; selection-color: @primaryDark; outline: none; }

QLabel[kitRole="fieldLabel"] { color: @bodyInk; font-size: 13px; font-weight: 600; }
QLabel[kitRole="fieldError"] { color: @danger; font-size: 13px; }
QLabel[kitRole="fieldHelp"] { color: @mutedInk; font-size: 13px; }
QLabel[kitRole="muted"] { color: @mutedInk; }
QLabel[kitRole="headline"] { color: @ink; }
QLabel[kitRole="sectionTitle"] { color: @mutedInk; font-size: 13px; font-weight: 600; }

QWidget#appBar QLabel { color: white; }

QFrame[kitRole="card"] { background: white; border: 1px solid @line; border-radius: 14px; }
QFrame[kitRole="divider"] { background: @line; border: none; min-height: 1px; max-height: 1px; }

QTabBar#appTabBar { background: transparent; qproperty-drawBase: 0; }
QTabBar#appTabBar::tab {
  background: transparent; color: rgba(255,255,255,178); border: none;
  border-bottom: 3px solid transparent; padding: 10px 18px 9px 18px; min-height: 26px;
  font-size: 15px; font-weight: 600;
}
QTabBar#appTabBar::tab:selected { color: white; border-bottom: 3px solid white; }
QTabBar#appTabBar::tab:hover:!selected { color: white; }

QScrollArea { background: transparent; border: none; }
QScrollArea > QWidget > QWidget { background: transparent; }
QScrollBar:vertical { background: transparent; width: 10px; margin: 2px; }
QScrollBar::handle:vertical { background: @line; border-radius: 3px; min-height: 32px; }
QScrollBar:horizontal { background: transparent; height: 10px; margin: 2px; }
QScrollBar::handle:horizontal { background: @line; border-radius: 3px; min-width: 32px; }
QScrollBar::add-line, QScrollBar::sub-line { width: 0; height: 0; }
QScrollBar::add-page, QScrollBar::sub-page { background: transparent; }

QMenu { background: white; border: 1px solid @line; border-radius: 14px; padding: 6px; }
QMenu::item { padding: 10px 18px; border-radius: 8px; color: @ink; }
QMenu::item:selected { background: @primaryLight; color: @primaryDark; }
QMenu::item:disabled { color: @mutedInk; }
QMenu::separator { height: 1px; background: @line; margin: 6px 8px; }

QCheckBox, QRadioButton { spacing: 10px; min-height: 44px; }

QProgressBar { background: @primaryLight; border: none; border-radius: 3px; max-height: 6px; }
QProgressBar::chunk { background: @primary; border-radius: 3px; }

QCalendarWidget QWidget#qt_calendar_navigationbar { background: white; }
QCalendarWidget QToolButton {
  background: transparent; color: @ink; border: none; border-radius: 18px;
  min-height: 36px; padding: 0 10px; font-size: 15px; font-weight: 600;
}
QCalendarWidget QToolButton:hover { background: @primaryLight; }
QCalendarWidget QToolButton::menu-indicator { image: none; width: 0; }
QCalendarWidget QSpinBox { min-height: 32px; border-radius: 8px; padding: 0 6px; }
QCalendarWidget QAbstractItemView:enabled {
  background: white; color: @ink; font-size: 14px; outline: none;
  selection-background-color: @primary; selection-color: white;
}
QCalendarWidget QAbstractItemView:disabled { color: #C8BFB3; }
)");
    // Each longer token sits before the token that is its prefix. If "@primary" were replaced
    // first, "@primaryDark" would become "#0e6b4eDark" and the sheet would no longer parse that
    // colour; the same holds for @accentLight and @dangerLight.
    const std::pair<const char*, QColor> tokens[] = {
        {"@primaryDark", primaryDark},
        {"@primaryLight", primaryLight},
        {"@primary", primary},
        {"@accentLight", accentLight},
        {"@accent", accent},
        {"@warning", warning},
        {"@dangerLight", dangerLight},
        {"@danger", danger},
        {"@background", background},
        {"@mutedInk", mutedInk},
        {"@bodyInk", bodyInk},
        {"@ink", ink},
        {"@line", line},
    };
    // Every occurrence of a token is replaced, so one entry serves all the rules that use that
    // colour.
    for (const auto& [token, colour] : tokens)
        qss.replace(QLatin1String(token), css(colour));
    return qss;
}

// The order of steps matters: fonts are registered before bodyFont asks for Inter, and the palette
// and style sheet are applied after the style.
void AppTheme::apply(QApplication& app) {
    // The result is ignored; if a family is missing, its text is drawn in a substituted font and
    // the app still starts.
    loadFonts();
    // Fusion draws nothing of the platform's own, so the palette and style sheet are the look.
    app.setStyle(new AppStyle);
    app.setFont(bodyFont());
    // The palette is set after setStyle so that any standard palette the new style installs does
    // not replace the theme's colours.
    app.setPalette(palette());
    app.setStyleSheet(styleSheet());
}

} // namespace sovaliko::ui

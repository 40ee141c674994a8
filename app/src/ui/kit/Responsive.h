#pragma once

class QWidget;

namespace sovaliko::ui {

// Width from which a screen counts as wide (two columns, navigation rail).
inline constexpr int kWideWidth = 900;
// Width from which the navigation rail is extended with labels and the wordmark.
inline constexpr int kExtendedRailWidth = 1200;

enum class NavigationMode { bottomBar, compactRail, extendedRail };

inline constexpr bool isWideWidth(int width) {
    return width >= kWideWidth;
}

inline constexpr NavigationMode navigationModeForWidth(int width) {
    if (width >= kExtendedRailWidth) return NavigationMode::extendedRail;
    if (width >= kWideWidth) return NavigationMode::compactRail;
    return NavigationMode::bottomBar;
}

// Whether the window that holds `widget` is wide (the screen, not the widget's own column).
bool isWide(const QWidget* widget);

} // namespace sovaliko::ui

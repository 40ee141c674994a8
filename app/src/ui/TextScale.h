#pragma once

#include <QString>

class QApplication;

namespace sovaliko::ui {

// The user's system text scale, applied up to 1.2 and never beyond, so that a large system
// setting does not push the till's touch layouts out of their screens.
class TextScale {
public:
    static constexpr double maximum = 1.2;
    static double capped(double system) { return system < 1.0 ? 1.0 : (system > maximum ? maximum : system); }
    // The system's factor, read from the default font the platform gave the application
    // (12 px is the 100 % size). Call before the theme replaces that font.
    static double systemFactor(const QApplication& app);
    // Scales every "font-size: Npx" of a style sheet.
    static QString scaleStyleSheet(const QString& sheet, double factor);
    // Applies the factor to the application's style sheet and font.
    static void apply(QApplication& app, double factor);
};

} // namespace sovaliko::ui

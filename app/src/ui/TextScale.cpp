/*
 * Reads the system text factor from the application's default font and scales both the application
 * font and every pixel font size in its style sheet by a factor. A factor within 0.001 of 1 leaves
 * both untouched.
 */
#include "ui/TextScale.h"

#include <QApplication>
#include <QFontInfo>
#include <QRegularExpression>
#include <cmath>

namespace sovaliko::ui {

double TextScale::systemFactor(const QApplication& app) {
    const QFontInfo info(app.font());
    // A 15 px default gives 1.25. A non-positive size falls back to 1.0.
    return info.pixelSize() > 0 ? info.pixelSize() / 12.0 : 1.0;
}

QString TextScale::scaleStyleSheet(const QString& sheet, double factor) {
    if (std::abs(factor - 1.0) < 0.001) return sheet;
    static const QRegularExpression re(QStringLiteral("font-size:\\s*(\\d+)px"));
    QString out;
    qsizetype last = 0;
    auto it = re.globalMatch(sheet);
    while (it.hasNext()) {
        const auto m = it.next();
        // The text between matches is copied unchanged, and each size is rewritten rounded to the
        // nearest pixel. With a factor of 1.2, "font-size:14px" becomes "font-size: 17px" (16.8
        // rounded).
        out += sheet.mid(last, m.capturedStart() - last);
        const int px = static_cast<int>(std::lround(m.captured(1).toInt() * factor));
        out += QStringLiteral("font-size: %1px").arg(px);
        last = m.capturedEnd();
    }
    // This is the tail after the last match; with no match the whole sheet is copied.
    out += sheet.mid(last);
    return out;
}

void TextScale::apply(QApplication& app, double factor) {
    if (std::abs(factor - 1.0) < 0.001) return;
    app.setStyleSheet(scaleStyleSheet(app.styleSheet(), factor));
    QFont font = app.font();
    // A font set in pixels is rounded to whole pixels, while one set in points keeps fractional
    // points.
    if (font.pixelSize() > 0)
        font.setPixelSize(static_cast<int>(std::lround(font.pixelSize() * factor)));
    else
        font.setPointSizeF(font.pointSizeF() * factor);
    app.setFont(font);
}

} // namespace sovaliko::ui

/*
 * Paints the product name in two runs of the theme's title font at _pixelSize: the first part in
 * primary, then the second part in accent, starting where the first part's advance ends. sizeHint
 * measures the whole word with the same font, so the fixed size policy fits the drawing.
 */
#include "ui/kit/Wordmark.h"

#include "ui/kit/AppTheme.h"

#include <QFontMetrics>
#include <QPainter>

namespace sovaliko::ui {

namespace {
const QString kFirst = QStringLiteral("Sova");
const QString kSecond = QStringLiteral("liko");
} // namespace

Wordmark::Wordmark(int pixelSize, QWidget* parent) : QWidget(parent), _pixelSize(pixelSize) {
    setAccessibleName(QStringLiteral("Sovaliko"));
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

QSize Wordmark::sizeHint() const {
    const QFontMetrics metrics(AppTheme::titleFont(_pixelSize));
    return {metrics.horizontalAdvance(kFirst + kSecond) + 4, metrics.height()};
}

void Wordmark::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::TextAntialiasing);
    const QFont font = AppTheme::titleFont(_pixelSize);
    const QFontMetrics metrics(font);
    painter.setFont(font);
    // Centres the text line vertically: a height of 40, a font height of 30 and an ascent of 24
    // give a baseline of 29.
    const int baseline = (height() - metrics.height()) / 2 + metrics.ascent();
    painter.setPen(AppTheme::primary);
    painter.drawText(0, baseline, kFirst);
    painter.setPen(AppTheme::accent);
    painter.drawText(metrics.horizontalAdvance(kFirst), baseline, kSecond);
}

} // namespace sovaliko::ui

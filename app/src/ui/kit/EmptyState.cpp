/*
 * Builds the empty-list placeholder as one centred column: a stretch, the badge icon, the title,
 * an optional message and a closing stretch. The badge is painted once into a pixmap; only the
 * title label is kept, for title().
 */
#include "ui/kit/EmptyState.h"

#include "ui/kit/AppTheme.h"

#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>

namespace sovaliko::ui {

namespace {

// The 28-unit glyph box starts at 22, so 22 + 28 + 22 = 72 centres it in the disc. The pixmap
// holds 72 × dpr pixels (144 × 144 at dpr 2) yet reports 72 logical units.
QPixmap badgeIcon(KitIcons::Glyph glyph, const QColor& fill, const QColor& ink, qreal dpr) {
    QPixmap pixmap(QSize(72, 72) * dpr);
    pixmap.setDevicePixelRatio(dpr);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(fill);
    painter.drawEllipse(QRectF(0, 0, 72, 72));
    KitIcons::paint(painter, glyph, QRectF(22, 22, 28, 28), ink);
    return pixmap;
}

} // namespace

EmptyState::EmptyState(const QString& title, const QString& message, KitIcons::Glyph glyph, QWidget* parent)
    : QWidget(parent) {
    setObjectName(QStringLiteral("emptyState"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(24, 32, 24, 32);
    column->setSpacing(10);
    column->addStretch();
    auto* icon = new QLabel(this);
    icon->setPixmap(badgeIcon(glyph, AppTheme::primaryLight, AppTheme::primary, devicePixelRatioF()));
    icon->setAlignment(Qt::AlignCenter);
    column->addWidget(icon);
    _title = new QLabel(title, this);
    _title->setObjectName(QStringLiteral("emptyStateTitle"));
    _title->setFont(AppTheme::titleFont(20, 600));
    _title->setAlignment(Qt::AlignCenter);
    _title->setWordWrap(true);
    column->addWidget(_title);
    // An empty message adds no label, so the title alone sits between the two stretches.
    if (!message.isEmpty()) {
        auto* text = new QLabel(message, this);
        text->setObjectName(QStringLiteral("emptyStateMessage"));
        text->setProperty("kitRole", QStringLiteral("muted"));
        text->setAlignment(Qt::AlignCenter);
        text->setWordWrap(true);
        column->addWidget(text);
    }
    column->addStretch();
}

QString EmptyState::title() const {
    return _title->text();
}

} // namespace sovaliko::ui

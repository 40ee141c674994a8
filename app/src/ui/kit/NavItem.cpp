/*
 * Paints a checkable nav button by hand in one of two layouts fixed at construction: stacked (pill
 * over a small label) or inline (full-width capsule with the label right of the icon). The checked
 * state picks the filled icon, darker label and light pill; hovering shows the pill in the
 * background colour. setBadge() repaints only when the count changes.
 */
#include "ui/kit/NavItem.h"

#include "ui/kit/AppTheme.h"

#include <QFontMetrics>
#include <QPainter>

namespace sovaliko::ui {

NavItem::NavItem(const NavDestination& destination, Shape shape, QWidget* parent)
    : QAbstractButton(parent), _destination(destination), _shape(shape) {
    setCheckable(true);
    setText(destination.label);
    setToolTip(destination.label);
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::TabFocus);
    setSizePolicy(_shape == Shape::stacked ? QSizePolicy::Preferred : QSizePolicy::Expanding,
                  QSizePolicy::Fixed);
}

void NavItem::setBadge(int count) {
    if (count == _badge) return;
    _badge = count;
    update();
}

QSize NavItem::sizeHint() const {
    const QFontMetrics metrics(AppTheme::bodyFont(13, 600));
    // A stacked item with a 40-pixel label answers max(72, 56) = 72 × 64; an inline item with a
    // 120-pixel label answers max(180, 200) = 200 × 52.
    if (_shape == Shape::stacked) return {std::max(72, metrics.horizontalAdvance(text()) + 16), 64};
    return {std::max(180, metrics.horizontalAdvance(text()) + 80), 52};
}

QSize NavItem::minimumSizeHint() const {
    return _shape == Shape::stacked ? QSize(64, 64) : QSize(150, 52);
}

void NavItem::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const bool selected = isChecked();
    const QColor labelColour = selected ? AppTheme::primaryDark : AppTheme::mutedInk;
    // Falls back to the outlined icon when no selected icon was given.
    const QIcon& icon =
        selected && !_destination.selectedIcon.isNull() ? _destination.selectedIcon : _destination.icon;
    QRectF iconBox;
    if (_shape == Shape::stacked) {
        // The 60 × 32 pill is centred horizontally 6 pixels from the top; the icon sits at its
        // centre and the label 3 pixels below it, elided to fit.
        const QRectF pill(width() / 2.0 - 30, 6, 60, 32);
        if (selected || underMouse()) {
            painter.setPen(Qt::NoPen);
            painter.setBrush(selected ? AppTheme::primaryLight : AppTheme::background);
            painter.drawRoundedRect(pill, 16, 16);
        }
        iconBox = QRectF(pill.center().x() - 12, pill.center().y() - 12, 24, 24);
        QFont font = AppTheme::bodyFont(12, selected ? 700 : 600);
        painter.setFont(font);
        painter.setPen(labelColour);
        const QRectF labelBox(2, pill.bottom() + 3, width() - 4, 18);
        painter.drawText(labelBox, Qt::AlignHCenter | Qt::AlignTop,
                         QFontMetrics(font).elidedText(text(), Qt::ElideRight, int(labelBox.width())));
    } else {
        const QRectF pill(0, 2, width(), height() - 4);
        if (selected || underMouse()) {
            painter.setPen(Qt::NoPen);
            painter.setBrush(selected ? AppTheme::primaryLight : AppTheme::background);
            painter.drawRoundedRect(pill, pill.height() / 2, pill.height() / 2);
        }
        iconBox = QRectF(18, height() / 2.0 - 12, 24, 24);
        QFont font = AppTheme::bodyFont(15, selected ? 700 : 600);
        painter.setFont(font);
        painter.setPen(labelColour);
        // The label starts 14 past the icon's right edge (18 + 24 + 14 = 56) and stops 10 short of
        // the widget's right edge.
        const QRectF labelBox(iconBox.right() + 14, 0, width() - iconBox.right() - 24, height());
        painter.drawText(labelBox, Qt::AlignLeft | Qt::AlignVCenter,
                         QFontMetrics(font).elidedText(text(), Qt::ElideRight, int(labelBox.width())));
    }
    icon.paint(&painter, iconBox.toRect());
    if (_badge > 0) {
        // Counts above 99 show "99+"; a count of 0 or less draws no badge.
        const QString label = _badge > 99 ? QStringLiteral("99+") : QString::number(_badge);
        QFont font = AppTheme::bodyFont(11, 700);
        // At least 18 wide so one digit gives a circle; longer labels get 5 pixels of padding each
        // side. The box starts 4 right of the icon centre and 6 above it, overlapping the icon's
        // top-right corner, with a white outline to separate them.
        const qreal w = std::max<qreal>(18, QFontMetrics(font).horizontalAdvance(label) + 10);
        const QRectF badgeBox(iconBox.center().x() + 4, iconBox.top() - 6, w, 18);
        painter.setPen(QPen(Qt::white, 1.5));
        painter.setBrush(AppTheme::danger);
        painter.drawRoundedRect(badgeBox, 9, 9);
        painter.setFont(font);
        painter.setPen(Qt::white);
        painter.drawText(badgeBox, Qt::AlignCenter, label);
    }
    // The ring marks keyboard focus only: a click also focuses the item, and must not ring it.
    if (hasFocus() && window()->testAttribute(Qt::WA_KeyboardFocusChange)) {
        painter.setPen(QPen(AppTheme::primary, 2));
        painter.setBrush(Qt::NoBrush);
        painter.drawRoundedRect(QRectF(rect()).adjusted(1, 1, -1, -1), 12, 12);
    }
}

} // namespace sovaliko::ui

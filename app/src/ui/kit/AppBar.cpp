/*
 * Builds the coloured top bar of a screen: a fixed-height row holding a centred title, a leading
 * slot and a trailing actions slot, stacked in a column above an optional bottom widget.
 * showBackButton creates an arrow, forwards its click as backRequested and places it through
 * setLeading, which replaces whatever the slot held. The background is painted by hand as a path
 * with square top and rounded bottom corners.
 */
#include "ui/kit/AppBar.h"

#include "ui/kit/AppTheme.h"
#include "ui/kit/KitIcons.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QToolButton>
#include <QVBoxLayout>

namespace sovaliko::ui {

AppBar::AppBar(const QString& title, QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("appBar"));
    // Style sheet backgrounds are not drawn for this widget, so paintEvent is its only fill.
    setAttribute(Qt::WA_StyledBackground, false);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);

    _column = new QVBoxLayout(this);
    // The 6-pixel bottom margin keeps the row and bottom widget clear of the rounded bottom edge
    // drawn in paintEvent.
    _column->setContentsMargins(0, 0, 0, 6);
    _column->setSpacing(0);

    auto* row = new QWidget(this);
    row->setFixedHeight(AppTheme::appBarHeight);
    auto* grid = new QGridLayout(row);
    grid->setContentsMargins(8, 0, 8, 0);
    grid->setSpacing(0);

    _title = new QLabel(title, row);
    _title->setObjectName(QStringLiteral("appBarTitle"));
    _title->setFont(AppTheme::appBarTitleFont());
    _title->setStyleSheet(QStringLiteral("color: white; background: transparent;"));
    _title->setAlignment(Qt::AlignCenter);

    _leadingSlot = new QWidget(row);
    _leadingLayout = new QHBoxLayout(_leadingSlot);
    _leadingLayout->setContentsMargins(0, 0, 0, 0);
    _actionsSlot = new QWidget(row);
    _actionsLayout = new QHBoxLayout(_actionsSlot);
    _actionsLayout->setContentsMargins(0, 0, 0, 0);
    _actionsLayout->setSpacing(4);

    // The title spans the whole row so it stays centred on the bar whatever the side widgets.
    grid->addWidget(_title, 0, 0, 1, 3);
    // Both slots share cells with the title but are created after it, so they sit above it where
    // they overlap. The stretch on column 1 keeps columns 0 and 2 only as wide as their slots.
    grid->addWidget(_leadingSlot, 0, 0, Qt::AlignLeft | Qt::AlignVCenter);
    grid->addWidget(_actionsSlot, 0, 2, Qt::AlignRight | Qt::AlignVCenter);
    grid->setColumnStretch(1, 1);
    _column->addWidget(row);
}

void AppBar::setTitle(const QString& title) {
    _title->setText(title);
}

QString AppBar::title() const {
    return _title->text();
}

QToolButton* AppBar::showBackButton(const QString& tooltip) {
    auto* back = new QToolButton(this);
    back->setObjectName(QStringLiteral("appBarBack"));
    back->setProperty("kitRole", QStringLiteral("appBarIcon"));
    back->setIcon(KitIcons::icon(KitIcons::Back, Qt::white));
    back->setIconSize({24, 24});
    back->setToolTip(tooltip);
    back->setCursor(Qt::PointingHandCursor);
    connect(back, &QToolButton::clicked, this, &AppBar::backRequested);
    setLeading(back);
    return back;
}

void AppBar::setLeading(QWidget* widget) {
    // Every earlier leading widget is taken out and deleted later, so a second showBackButton
    // replaces the first arrow instead of adding another.
    while (QLayoutItem* item = _leadingLayout->takeAt(0)) {
        if (item->widget()) item->widget()->deleteLater();
        delete item;
    }
    if (widget) _leadingLayout->addWidget(widget);
}

void AppBar::addAction(QWidget* widget) {
    // Actions accumulate in call order with 4-pixel gaps.
    _actionsLayout->addWidget(widget);
}

void AppBar::setBottom(QWidget* widget) {
    // The previous bottom widget is deleted later; passing null only removes it.
    if (_bottom) _bottom->deleteLater();
    _bottom = widget;
    if (_bottom) {
        // Reparenting hands ownership to the bar, so the widget goes with the bar or at the next
        // setBottom.
        _bottom->setParent(this);
        _column->addWidget(_bottom);
    }
}

void AppBar::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const qreal r = AppTheme::largeRadius;
    const QRectF box = rect();
    // Square top corners (the bar touches the window edge), rounded bottom corners.
    QPainterPath path;
    path.moveTo(box.topLeft());
    path.lineTo(box.topRight());
    path.lineTo(box.right(), box.bottom() - r);
    // The path runs clockwise: the bottom-right quarter arc goes from 0° to -90° and the
    // bottom-left one from 270° to 180°. With a radius of 24, the straight sides stop 24 pixels
    // above the bottom.
    path.arcTo(QRectF(box.right() - 2 * r, box.bottom() - 2 * r, 2 * r, 2 * r), 0, -90);
    path.lineTo(box.left() + r, box.bottom());
    path.arcTo(QRectF(box.left(), box.bottom() - 2 * r, 2 * r, 2 * r), 270, -90);
    path.closeSubpath();
    painter.fillPath(path, AppTheme::primary);
}

} // namespace sovaliko::ui

/*
 * Shows one cloud announcement as a card and hands every decision back through two signals. lookOf
 * turns the level into colours and a glyph, and the constructor lays out the icon, the bold
 * message, an optional "En savoir plus" line and a close button. The close button emits
 * dismissRequested with the announcement's id. A left click released inside the card emits
 * linkActivated, and only when a link is present.
 */
#include "ui/screens/saas/AnnouncementCard.h"

#include "ui/kit/AppTheme.h"
#include "ui/kit/KitIcons.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QToolButton>
#include <QVBoxLayout>

namespace sovaliko::ui {

namespace {

// Colours and glyph for one level. The icon colour tints both the glyph and the "En savoir plus"
// text.
struct LevelLook {
    QColor background;
    QColor border;
    QColor icon;
    KitIcons::Glyph glyph;
};

// The levels are compared exactly, so "Promo", "ALERTE" or an empty level all fall through to the
// info look.
LevelLook lookOf(const QString& level) {
    if (level == u"promo") return {AppTheme::accentLight, AppTheme::accent, AppTheme::warning, KitIcons::Tag};
    if (level == u"alerte")
        return {AppTheme::dangerLight, AppTheme::danger, AppTheme::danger, KitIcons::Warning};
    // "info" and any level this build does not know.
    return {AppTheme::primaryLight, AppTheme::primary, AppTheme::primary, KitIcons::Megaphone};
}

} // namespace

AnnouncementCard::AnnouncementCard(const state::AppAnnouncement& announcement, QWidget* parent)
    : QFrame(parent), _announcement(announcement) {
    setObjectName(QStringLiteral("announcementCard"));
    const LevelLook look = lookOf(announcement.level);
    // The object-name selector limits the rule to this frame. QLabel is itself a QFrame, so a bare
    // QFrame rule would also paint the child labels.
    setStyleSheet(QStringLiteral("QFrame#announcementCard { background: %1; border: 1px solid %2; "
                                 "border-radius: 14px; }")
                      .arg(AppTheme::css(look.background), AppTheme::css(look.border)));
    if (hasLink()) setCursor(Qt::PointingHandCursor);

    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(14, 10, 6, 10);
    row->setSpacing(12);
    auto* icon = new QLabel(this);
    icon->setObjectName(QStringLiteral("announcementIcon"));
    icon->setPixmap(KitIcons::icon(look.glyph, look.icon).pixmap(24, 24));
    // The glyph is also stored as a dynamic property, so it can be read back from the widget
    // without comparing pixmaps.
    icon->setProperty("glyph", static_cast<int>(look.glyph));
    row->addWidget(icon, 0, Qt::AlignTop);
    auto* texts = new QVBoxLayout();
    texts->setSpacing(2);
    auto* message = new QLabel(announcement.message, this);
    message->setObjectName(QStringLiteral("announcementMessage"));
    message->setFont(AppTheme::bodyFont(15, 700));
    message->setWordWrap(true);
    message->setStyleSheet(
        QStringLiteral("color: %1; background: transparent;").arg(AppTheme::css(AppTheme::ink)));
    texts->addWidget(message);
    if (hasLink()) {
        auto* more = new QLabel(QStringLiteral("En savoir plus"), this);
        more->setObjectName(QStringLiteral("announcementMore"));
        more->setStyleSheet(QStringLiteral("color: %1; background: transparent; text-decoration: underline;")
                                .arg(AppTheme::css(look.icon)));
        texts->addWidget(more);
    }
    row->addLayout(texts, 1);
    _close = new QToolButton(this);
    _close->setObjectName(QStringLiteral("announcementClose"));
    _close->setProperty("kitRole", QStringLiteral("icon"));
    _close->setToolTip(QStringLiteral("Fermer"));
    _close->setIcon(KitIcons::icon(KitIcons::Close, AppTheme::mutedInk));
    _close->setIconSize(QSize(20, 20));
    _close->setCursor(Qt::PointingHandCursor);
    row->addWidget(_close, 0, Qt::AlignTop);
    // The id is taken from the card's own copy of the announcement.
    connect(_close, &QToolButton::clicked, this, [this] { emit dismissRequested(_announcement.id); });
}

// The base handler runs first. The signal fires only for a left-button release whose position is
// still inside the card. Pressing at (10,10) and releasing at (-5,10) after dragging out opens
// nothing. Clicks on the close button are taken by the button and never reach here.
void AnnouncementCard::mouseReleaseEvent(QMouseEvent* event) {
    QFrame::mouseReleaseEvent(event);
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()) && hasLink())
        emit linkActivated(*_announcement.link);
}

} // namespace sovaliko::ui

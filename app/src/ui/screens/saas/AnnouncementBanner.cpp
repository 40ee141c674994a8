/*
 * Shows one card for each announcement the notices notifier marks visible, and rebuilds every card
 * whenever the notifier signals changed. A card's dismiss request goes back to the notifier. Its
 * link requests go through openLink, which launches only web links and only when a launcher was
 * given. The banner hides itself when nothing is visible.
 */
#include "ui/screens/saas/AnnouncementBanner.h"

#include "platform/UrlLauncher.h"
#include "state/AppNoticesNotifier.h"
#include "ui/screens/saas/AnnouncementCard.h"
#include "ui/screens/saas/ForcedUpdateScreen.h"

#include <QUrl>
#include <QVBoxLayout>

namespace sovaliko::ui {

AnnouncementBanner::AnnouncementBanner(state::AppNoticesNotifier& notices, platform::UrlLauncher* launcher,
                                       QWidget* parent)
    : QWidget(parent), _notices(notices), _launcher(launcher) {
    setObjectName(QStringLiteral("announcementBanner"));
    _column = new QVBoxLayout(this);
    _column->setContentsMargins(0, 0, 0, 0);
    _column->setSpacing(8);
    connect(&_notices, &state::AppNoticesNotifier::changed, this, [this] { _rebuild(); });
    _rebuild();
}

QList<AnnouncementCard*> AnnouncementBanner::cards() const {
    return _cards;
}

bool AnnouncementBanner::openLink(const QString& link) {
    // With no launcher, or a link that isWebLink rejects, nothing is launched and the result is
    // false.
    if (!_launcher || !isWebLink(link)) return false;
    return _launcher->launch(QUrl(link.trimmed()));
}

void AnnouncementBanner::_rebuild() {
    // Cards are detached and hidden at once, then deleted later, so a card whose signal started
    // this rebuild is not deleted while it is still in use.
    for (AnnouncementCard* card : std::as_const(_cards)) {
        _column->removeWidget(card);
        card->hide();
        card->deleteLater(); // it may be the card whose close button is being handled
    }
    _cards.clear();
    const auto visible = _notices.state().visible();
    for (const state::AppAnnouncement& announcement : visible) {
        auto* card = new AnnouncementCard(announcement, this);
        connect(card, &AnnouncementCard::dismissRequested, this,
                [this](const QString& id) { _notices.dismiss(id); });
        connect(card, &AnnouncementCard::linkActivated, this,
                [this](const QString& link) { openLink(link); });
        _column->addWidget(card);
        _cards << card;
    }
    // An empty list hides the banner so it takes no space in the page.
    setVisible(!visible.isEmpty());
}

} // namespace sovaliko::ui

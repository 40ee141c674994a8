/*
 * Builds the home page as a resizable scroll area holding one padded column: the announcement
 * banner, the sync status, then an empty-state placeholder. The column is passed to a
 * ResponsiveCenter with 1100. The banner and status pointers are kept so callers can reach them
 * through banner() and syncStatus().
 */
#include "ui/shell/HomeTab.h"

#include "ui/kit/EmptyState.h"
#include "ui/kit/ResponsiveCenter.h"
#include "ui/screens/saas/AnnouncementBanner.h"

#include <QVBoxLayout>

namespace sovaliko::ui {

HomeTab::HomeTab(state::AppNoticesNotifier& notices, platform::UrlLauncher* launcher,
                 state::LastSyncNotifier& lastSync, SyncStatus::SyncNow syncNow, QWidget* parent)
    : QScrollArea(parent) {
    setObjectName(QStringLiteral("homeTab"));
    // The page follows the viewport's size, so the stretch factor of 1 on the empty state lets it
    // take the height left under the banner and the status.
    setWidgetResizable(true);
    auto* page = new QWidget;
    auto* column = new QVBoxLayout(page);
    column->setContentsMargins(16, 16, 16, 16);
    column->setSpacing(12);
    _banner = new AnnouncementBanner(notices, launcher, page);
    column->addWidget(_banner);
    _status = new SyncStatus(lastSync, std::move(syncNow), {}, page);
    column->addWidget(_status);
    column->addWidget(new EmptyState(QStringLiteral("Accueil"), QStringLiteral("Cet écran arrive bientôt."),
                                     KitIcons::Empty, page),
                      1);
    setWidget(new ResponsiveCenter(1100, page));
}

} // namespace sovaliko::ui

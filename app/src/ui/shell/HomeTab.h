#pragma once

#include "ui/widgets/SyncStatus.h"

#include <QScrollArea>

namespace sovaliko::platform {
class UrlLauncher;
}
namespace sovaliko::state {
class AppNoticesNotifier;
class LastSyncNotifier;
} // namespace sovaliko::state

namespace sovaliko::ui {

class AnnouncementBanner;

// The home tab ("Accueil"): the cloud's announcements and the sync status on top, then the
// day's figures (a calm placeholder until the dashboard is built).
class HomeTab : public QScrollArea {
    Q_OBJECT

public:
    HomeTab(state::AppNoticesNotifier& notices, platform::UrlLauncher* launcher,
            state::LastSyncNotifier& lastSync, SyncStatus::SyncNow syncNow, QWidget* parent = nullptr);

    AnnouncementBanner* banner() const { return _banner; }
    SyncStatus* syncStatus() const { return _status; }

private:
    AnnouncementBanner* _banner;
    SyncStatus* _status;
};

} // namespace sovaliko::ui

#pragma once

#include <QWidget>

class QVBoxLayout;

namespace sovaliko::platform {
class UrlLauncher;
}
namespace sovaliko::state {
class AppNoticesNotifier;
}

namespace sovaliko::ui {

class AnnouncementCard;

// The cloud's announcements that were not closed, one card under the other; nothing at all when
// there is none. A card's link opens in the browser only when it is an http(s) address.
class AnnouncementBanner : public QWidget {
    Q_OBJECT

public:
    AnnouncementBanner(state::AppNoticesNotifier& notices, platform::UrlLauncher* launcher,
                       QWidget* parent = nullptr);

    QList<AnnouncementCard*> cards() const;
    // Opens a link from the cloud; answers false (and opens nothing) for anything but http(s).
    bool openLink(const QString& link);

private:
    void _rebuild();

    state::AppNoticesNotifier& _notices;
    platform::UrlLauncher* _launcher;
    QVBoxLayout* _column;
    QList<AnnouncementCard*> _cards; // the cards shown now (closed ones wait for deletion)
};

} // namespace sovaliko::ui

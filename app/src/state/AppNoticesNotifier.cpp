/*
 * Loads, updates and saves the cloud notices held in memory, and announces each change. load reads
 * the stored JSON at start-up, and the result seeds the notifier. apply and dismiss each build a
 * new AppNotices and pass it to _publish. _publish replaces the held state, writes it to the
 * preferences, then emits changed.
 */
#include "state/AppNoticesNotifier.h"

namespace sovaliko::state {

AppNotices AppNoticesNotifier::load(const platform::Preferences& preferences) {
    // Any exception from reading or decoding ends in the empty notices.
    try {
        const auto text = preferences.getString(QString::fromLatin1(kKey));
        if (!text) return AppNotices::empty();
        return AppNotices::fromJson(text->toUtf8());
    } catch (...) {
        // Unreadable preferences are no reason to keep the till from starting.
        return AppNotices::empty();
    }
}

void AppNoticesNotifier::apply(const QList<AppAnnouncement>& announcements, qint64 minBuildAndroid,
                               qint64 minBuildWindows, const QString& updateUrl) {
    AppNotices n;
    n.announcements = announcements;
    // Dismissals are kept only for ids still announced. For example, dismissed {a, b} with new
    // announcements [b, c] gives dismissed {b}.
    for (const auto& a : announcements)
        if (_state.dismissed.contains(a.id)) n.dismissed.insert(a.id);
    n.minBuildAndroid = minBuildAndroid;
    n.minBuildWindows = minBuildWindows;
    n.updateUrl = updateUrl;
    _publish(std::move(n));
}

void AppNoticesNotifier::dismiss(const QString& announcementId) {
    AppNotices n = _state;
    // The id is stored even if nothing has it now; the next apply drops it unless that id is
    // announced again.
    n.dismissed.insert(announcementId);
    _publish(std::move(n));
}

void AppNoticesNotifier::_publish(AppNotices notices) {
    // The state is set before the save, so listeners get the new notices even when writing fails.
    _state = std::move(notices);
    try {
        _preferences.setString(QString::fromLatin1(kKey), QString::fromUtf8(_state.toJson()));
    } catch (...) {
        // A failed save keeps the new state in memory until the next save.
    }
    emit changed(_state);
}

} // namespace sovaliko::state

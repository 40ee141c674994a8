/*
 * Holds the time of the last successful sync, saves it as UTC milliseconds and formats it as a
 * French label.
 */
#include "state/LastSyncNotifier.h"

#include "platform/Preferences.h"

namespace sovaliko::state {

LastSyncNotifier::LastSyncNotifier(platform::Preferences& preferences, Now now,
                                   std::optional<QDateTime> initial, QObject* parent)
    : QObject(parent), _preferences(preferences), _now(std::move(now)), _state(std::move(initial)) {}

void LastSyncNotifier::markNow() {
    // The injected clock is used when one was given; otherwise the system UTC time. Either way the
    // value is made UTC before it is stored.
    const QDateTime now = (_now ? _now() : QDateTime::currentDateTimeUtc()).toUTC();
    _state = now;
    _preferences.setInt(QString::fromLatin1(kKey), now.toMSecsSinceEpoch());
    emit changed();
}

void LastSyncNotifier::clear() {
    _state.reset();
    _preferences.remove(QString::fromLatin1(kKey));
    emit changed();
}

// The stored milliseconds are read back as a UTC time; a missing key gives none.
std::optional<QDateTime> LastSyncNotifier::loadLastSync(const platform::Preferences& preferences) {
    const std::optional<qint64> ms = preferences.getInt(QString::fromLatin1(kKey));
    if (!ms) return std::nullopt;
    return QDateTime::fromMSecsSinceEpoch(*ms, Qt::UTC);
}

QString LastSyncNotifier::syncLabel(const std::optional<QDateTime>& lastSync, const QDateTime& now) {
    if (!lastSync) return QStringLiteral("Jamais synchronisé");
    const QDateTime last = lastSync->toLocalTime();
    // Days are counted between local calendar dates, not in 24-hour spans. A sync at 23:50 with
    // now at 00:10 the next day gives 1, so the label is "Synchronisé hier à 23h50".
    const qint64 days = last.date().daysTo(now.toLocalTime().date());
    const QString time = last.toString(QStringLiteral("HH'h'mm"));
    if (days == 0) return QStringLiteral("Synchronisé aujourd'hui à ") + time;
    if (days == 1) return QStringLiteral("Synchronisé hier à ") + time;
    // Two days or more, and a last sync dated after now (negative days), fall through to the full
    // date.
    return QStringLiteral("Synchronisé le ") + last.toString(QStringLiteral("dd/MM/yyyy")) +
           QStringLiteral(" à ") + time;
}

} // namespace sovaliko::state

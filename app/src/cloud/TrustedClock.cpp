/*
 * Keeps a persisted "now" that setting the device clock back cannot lower. syncWithServer stores
 * the server instant and the monotonic counter reading taken at that moment, and resets the
 * high-water mark to that instant. now() rebuilds an estimate from the anchor plus the counter
 * time elapsed since. It returns the largest of the high-water mark, that estimate and the system
 * time, storing the result when it raises the mark. Both methods read and write the three
 * preference keys under the one mutex.
 */
#include "cloud/TrustedClock.h"

#include <QMutexLocker>

#include <algorithm>

namespace sovaliko::cloud {

namespace {
QString key(const char* k) {
    return QString::fromLatin1(k);
}
} // namespace

TrustedClock::TrustedClock(std::shared_ptr<platform::Preferences> preferences,
                           std::shared_ptr<platform::MonotonicClock> counter, SystemClock systemNowMs)
    : _preferences(std::move(preferences)), _clock(std::move(counter)), _systemNowMs(std::move(systemNowMs)) {
    // An empty std::function would throw when called; this default lets now() call it without a
    // check.
    if (!_systemNowMs) _systemNowMs = [] { return QDateTime::currentMSecsSinceEpoch(); };
}

std::optional<qint64> TrustedClock::_counter() const {
    if (!_clock) return std::nullopt;
    return _clock->elapsedMs();
}

void TrustedClock::syncWithServer(const QDateTime& serverNow) {
    // An answer without a readable time must not anchor the clock at 1970 or at garbage.
    if (!serverNow.isValid()) return;
    QMutexLocker lock(&_mutex);
    const auto counter = _counter();
    const qint64 t = serverNow.toMSecsSinceEpoch();
    _preferences->setInt(key(kServerMsKey), t);
    if (counter) _preferences->setInt(key(kElapsedMsKey), *counter);
    // The anchor replaces the high-water mark, even when it is earlier.
    _preferences->setInt(key(kMaxSeenMsKey), t);
}

QDateTime TrustedClock::now() {
    QMutexLocker lock(&_mutex);
    const qint64 system = _systemNowMs();
    const auto counter = _counter();
    const auto anchor = _preferences->getInt(key(kServerMsKey));
    const auto anchorCounter = _preferences->getInt(key(kElapsedMsKey));
    const qint64 maxSeen = _preferences->getInt(key(kMaxSeenMsKey)).value_or(0);

    qint64 estimate = 0;
    // With no anchor, no stored counter or no counter on this machine, estimate stays 0 and only
    // the high-water mark and system time decide.
    if (anchor && anchorCounter && counter) {
        if (*counter < *anchorCounter) {
            // The machine restarted since the anchoring: the counter started again from 0.
            _preferences->setInt(key(kServerMsKey), maxSeen);
            _preferences->setInt(key(kElapsedMsKey), *counter);
            estimate = maxSeen;
        } else {
            // Example: anchor 1 000 000, stored counter 5 000, counter now 8 000 gives an estimate
            // of 1 003 000.
            estimate = *anchor + (*counter - *anchorCounter);
        }
    }
    // A system clock set ahead still wins; one set back loses to the mark or the estimate.
    const qint64 result = std::max({maxSeen, estimate, system});
    if (result > maxSeen) _preferences->setInt(key(kMaxSeenMsKey), result);
    return QDateTime::fromMSecsSinceEpoch(result, Qt::UTC);
}

} // namespace sovaliko::cloud

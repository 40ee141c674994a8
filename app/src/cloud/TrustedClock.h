#pragma once

#include "platform/MonotonicClock.h"
#include "platform/Preferences.h"

#include <QDateTime>
#include <QMutex>

#include <functional>
#include <memory>

namespace sovaliko::cloud {

// A "now" that setting the device's clock back cannot move backwards: anchored on the cloud's
// time whenever the workspace status is read, advanced with the machine's monotonic counter,
// and never earlier than an instant it already returned.
class TrustedClock {
public:
    static constexpr const char* kServerMsKey = "tc_server_ms";
    static constexpr const char* kElapsedMsKey = "tc_elapsed_ms";
    static constexpr const char* kMaxSeenMsKey = "tc_max_seen_ms";

    using SystemClock = std::function<qint64()>; // UTC milliseconds since 1970

    // `counter` may be null: the machine offers no monotonic clock.
    TrustedClock(std::shared_ptr<platform::Preferences> preferences,
                 std::shared_ptr<platform::MonotonicClock> counter, SystemClock systemNowMs = {});

    QDateTime now();
    void syncWithServer(const QDateTime& serverNow);

private:
    std::optional<qint64> _counter() const;

    std::shared_ptr<platform::Preferences> _preferences;
    std::shared_ptr<platform::MonotonicClock> _clock;
    SystemClock _systemNowMs;
    // Each call reads and then writes the high-water mark: holding this across both keeps
    // overlapping calls (from any thread) from writing back a lower value.
    QMutex _mutex;
};

} // namespace sovaliko::cloud

#pragma once

#include <QtGlobal>

#include <optional>

namespace sovaliko::platform {

// Milliseconds since the machine booted, counting suspended time: it cannot be moved by the
// user. nullopt when the system offers no such clock.
class MonotonicClock {
public:
    virtual ~MonotonicClock() = default;
    virtual std::optional<qint64> elapsedMs() = 0;
};

} // namespace sovaliko::platform

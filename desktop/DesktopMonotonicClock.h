#pragma once

#include "platform/MonotonicClock.h"

namespace sovaliko::desktop {

// Time since boot that the user cannot move: CLOCK_BOOTTIME on Linux (counts suspended time),
// GetTickCount64 on Windows (looked up at run time: older systems lack it). nullopt elsewhere
// or when the call fails.
class DesktopMonotonicClock : public platform::MonotonicClock {
public:
    std::optional<qint64> elapsedMs() override;

    // Whether this system offers such a clock at all.
    static bool isAvailable();
};

} // namespace sovaliko::desktop

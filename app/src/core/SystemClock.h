#pragma once

#include "core/Clock.h"

namespace sovaliko::core {

// The machine's own clock, in local time.
class SystemClock : public Clock {
public:
    QDateTime now() const override;
    // One shared instance: it has no state.
    static const SystemClock& instance();
};

} // namespace sovaliko::core

/*
 * Local wall-clock time from Qt, behind a single static instance created on first use.
 */
#include "core/SystemClock.h"

namespace sovaliko::core {

QDateTime SystemClock::now() const {
    return QDateTime::currentDateTime();
}

const SystemClock& SystemClock::instance() {
    static const SystemClock clock;
    return clock;
}

} // namespace sovaliko::core

#pragma once

#include <QDate>
#include <QDateTime>
#include <QTime>

namespace sovaliko::core {

// Where the stores take "now" from. The till uses the system clock; tests stand on either side
// of midnight with a settable one, and the demo generator writes history with it.
class Clock {
public:
    virtual ~Clock() = default;
    // The current local date-time.
    virtual QDateTime now() const = 0;

    // Local midnight of the current date: the start of "today".
    QDateTime today() const { return QDateTime(now().date(), QTime(0, 0)); }
};

} // namespace sovaliko::core

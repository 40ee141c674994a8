#pragma once

#include "core/Clock.h"

#include <QMutex>
#include <QMutexLocker>

namespace sovaliko::core {

// A clock that shows what it was set to, for tests and for writing history. Readable from the
// database worker while the UI thread moves it, hence the lock.
class ManualClock : public Clock {
public:
    explicit ManualClock(QDateTime start) : _now(std::move(start)) {}

    QDateTime now() const override {
        QMutexLocker lock(&_mutex);
        return _now;
    }
    void set(QDateTime value) {
        QMutexLocker lock(&_mutex);
        _now = std::move(value);
    }
    void advanceSecs(qint64 seconds) {
        QMutexLocker lock(&_mutex);
        _now = _now.addSecs(seconds);
    }

private:
    mutable QMutex _mutex;
    QDateTime _now;
};

} // namespace sovaliko::core

#pragma once

// Helpers shared by the kit's widget tests.

#include "support/Fakes.h"
#include "ui/kit/Buzz.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTest>

#include <functional>
#include <memory>

namespace sovaliko::testing {

// Runs the event loop until `done` holds or the time runs out; answers whether it held.
inline bool waitUntil(const std::function<bool()>& done, int timeoutMs = 3000) {
    QElapsedTimer clock;
    clock.start();
    while (!done()) {
        if (clock.elapsed() > timeoutMs) return false;
        QTest::qWait(5);
    }
    return true;
}

// Installs a counting feedback service for the lifetime of the fixture.
struct BuzzCounter {
    std::shared_ptr<FakeFeedback> feedback = std::make_shared<FakeFeedback>();
    BuzzCounter() { ui::Buzz::setFeedback(feedback); }
    ~BuzzCounter() { ui::Buzz::setFeedback(nullptr); }
};

} // namespace sovaliko::testing

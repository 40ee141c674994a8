#pragma once

#include "cloud/ApiException.h"
#include "cloud/GuardTimeout.h"

#include <QCoroTask>
#include <QCoroTimer>
#include <QTimer>

#include <chrono>
#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <type_traits>

namespace sovaliko::cloud {

namespace detail {

// Shared between the guard and the call it watches: the call may outlive the guard's wait.
template <typename T>
struct GuardRace {
    QTimer wake;
    bool done = false;
    std::exception_ptr error;
    std::conditional_t<std::is_void_v<T>, bool, std::optional<T>> value{};
};

template <typename T>
QCoro::Task<void> finishInto(QCoro::Task<T> call, std::shared_ptr<GuardRace<T>> race) {
    try {
        if constexpr (std::is_void_v<T>)
            co_await call;
        else
            race->value.emplace(co_await call);
    } catch (...) {
        race->error = std::current_exception();
    }
    race->done = true;
    race->wake.start(0); // wakes the guard, which waits on this timer
}

} // namespace detail

// The one guard around every cloud call: bounds its time and turns every failure into an
// ApiException { error, code } the screens can show and branch on. Requests the user got
// wrong (bad PIN, wrong SMS code, taken identifier…) play the error sound.
class ApiGuard {
public:
    static constexpr std::chrono::milliseconds kDefaultLimit{25'000};

    // What a failure becomes: `mapped` is raised instead of it, or nullopt when it passes on
    // unchanged; `buzz` when the alert sound is due.
    struct Outcome {
        std::optional<ApiException> mapped;
        bool buzz = false;
    };

    explicit ApiGuard(std::function<void()> buzz = {}, std::chrono::milliseconds limit = kDefaultLimit)
        : _buzz(std::move(buzz)), _limit(limit) {}

    std::chrono::milliseconds limit() const { return _limit; }

    // The mapping, in order; pure, so it can be checked case by case.
    static Outcome classify(std::exception_ptr failure);

    // Runs `call` for at most the limit. When the limit is reached the call is left to finish
    // on its own (it may still complete at the service) and a time-out is raised.
    template <typename T>
    QCoro::Task<T> run(QCoro::Task<T> call) const {
        auto race = std::make_shared<detail::GuardRace<T>>();
        race->wake.setSingleShot(true);
        race->wake.setTimerType(Qt::PreciseTimer);
        race->wake.start(_limit);
        auto watcher = detail::finishInto<T>(std::move(call), race);
        std::exception_ptr failure;
        try {
            if (!race->done) co_await qCoro(&race->wake).waitForTimeout();
            if (!race->done) throw GuardTimeout();
            if (race->error) std::rethrow_exception(race->error);
        } catch (...) {
            failure = std::current_exception();
        }
        if (failure) {
            Outcome outcome = classify(failure);
            if (outcome.buzz && _buzz) _buzz();
            if (outcome.mapped) throw *outcome.mapped;
            std::rethrow_exception(failure);
        }
        if constexpr (!std::is_void_v<T>) co_return std::move(*race->value);
    }

private:
    std::function<void()> _buzz;
    std::chrono::milliseconds _limit;
};

} // namespace sovaliko::cloud

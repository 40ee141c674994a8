#pragma once

// Running coroutines to their end from a test, failures included.

#include "cloud/ApiException.h"

#include <QCoroTask>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTest>

#include <gtest/gtest.h>

#include <exception>
#include <functional>
#include <optional>
#include <type_traits>

namespace sovaliko::testing {

// Lets the event loop run until `done` holds, for at most `ms`.
inline bool waitUntil(const std::function<bool()>& done, int ms = 2000) {
    QElapsedTimer timer;
    timer.start();
    while (!done() && timer.elapsed() < ms)
        QTest::qWait(10);
    return done();
}

namespace detail {
template <typename T, typename Slot>
QCoro::Task<void> settle(QCoro::Task<T> task, Slot* slot, std::exception_ptr* error, QEventLoop* loop,
                         bool* done) {
    try {
        if constexpr (std::is_void_v<T>)
            co_await task;
        else
            slot->emplace(co_await task);
    } catch (...) {
        *error = std::current_exception();
    }
    *done = true;
    loop->quit();
}
} // namespace detail

// Runs `task` to its end in a nested event loop and returns its result or rethrows its failure.
// (QCoro::waitFor never returns when the task fails after having suspended.)
template <typename T>
T await(QCoro::Task<T> task) {
    QEventLoop loop;
    bool done = false;
    std::exception_ptr error;
    std::conditional_t<std::is_void_v<T>, std::optional<bool>, std::optional<T>> slot;
    auto runner = detail::settle<T>(std::move(task), &slot, &error, &loop, &done);
    if (!done) loop.exec();
    if (error) std::rethrow_exception(error);
    if constexpr (!std::is_void_v<T>) return std::move(*slot);
}

// Runs `task` and returns the ApiException it raised; fails the test when it raised none.
template <typename T>
cloud::ApiException awaitFailure(QCoro::Task<T> task) {
    try {
        await(std::move(task));
    } catch (const cloud::ApiException& e) {
        return e;
    }
    ADD_FAILURE() << "expected an ApiException";
    return cloud::ApiException({}, QStringLiteral("<none>"));
}

} // namespace sovaliko::testing

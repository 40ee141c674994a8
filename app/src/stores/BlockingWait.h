#pragma once

#include <QCoroTask>
#include <QEventLoop>

#include <exception>
#include <optional>

namespace sovaliko::stores {

// Waits for a task in a nested event loop and hands back its result, or rethrows its exception.
// For tests and the command line only. QCoro's own waitFor never returns when the task throws,
// which would leave a failing command hanging.
namespace detail {
template <class T>
QCoro::Task<void> collectInto(QCoro::Task<T>& task, std::optional<T>& result, std::exception_ptr& error, bool& done,
                              QEventLoop& loop) {
    try {
        result.emplace(co_await task);
    } catch (...) {
        error = std::current_exception();
    }
    done = true;
    loop.quit();
}
inline QCoro::Task<void> collectVoid(QCoro::Task<void>& task, std::exception_ptr& error, bool& done, QEventLoop& loop) {
    try {
        co_await task;
    } catch (...) {
        error = std::current_exception();
    }
    done = true;
    loop.quit();
}
} // namespace detail

template <class T> T blockingWait(QCoro::Task<T>&& task) {
    QEventLoop loop;
    std::optional<T> result;
    std::exception_ptr error;
    bool done = false;
    auto runner = detail::collectInto(task, result, error, done, loop);
    if (!done) loop.exec();
    if (error) std::rethrow_exception(error);
    return std::move(*result);
}

inline void blockingWait(QCoro::Task<void>&& task) {
    QEventLoop loop;
    std::exception_ptr error;
    bool done = false;
    auto runner = detail::collectVoid(task, error, done, loop);
    if (!done) loop.exec();
    if (error) std::rethrow_exception(error);
}

} // namespace sovaliko::stores

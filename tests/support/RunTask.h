#pragma once

// Runs a coroutine to its end in a nested event loop and hands back its value or rethrows its
// exception. QCoro::waitFor of QCoro 0.8 never returns when the task throws (the exception is
// swallowed and its event loop is never quit): tests use runTask instead.

#include <QCoroTask>

#include <exception>
#include <optional>
#include <type_traits>

namespace sovaliko::testing {

namespace detail {
template <typename T>
QCoro::Task<void> capture(QCoro::Task<T> task, std::optional<T>& result, std::exception_ptr& error) {
    try {
        result.emplace(co_await task);
    } catch (...) {
        error = std::current_exception();
    }
}

inline QCoro::Task<void> capture(QCoro::Task<void> task, std::exception_ptr& error) {
    try {
        co_await task;
    } catch (...) {
        error = std::current_exception();
    }
}
} // namespace detail

template <typename T>
T runTask(QCoro::Task<T> task) {
    std::exception_ptr error;
    if constexpr (std::is_void_v<T>) {
        QCoro::waitFor(detail::capture(std::move(task), error));
        if (error) std::rethrow_exception(error);
    } else {
        std::optional<T> result;
        QCoro::waitFor(detail::capture(std::move(task), result, error));
        if (error) std::rethrow_exception(error);
        return std::move(*result);
    }
}

} // namespace sovaliko::testing

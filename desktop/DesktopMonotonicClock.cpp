/*
 * Reads a since-boot millisecond count from the operating system. isAvailable probes it, so the
 * platform setup can leave the clock out where it returns nothing.
 */
#include "DesktopMonotonicClock.h"

#if defined(Q_OS_WIN)
#include <windows.h>
#elif defined(Q_OS_LINUX)
#include <time.h>
#endif

namespace sovaliko::desktop {

#if defined(Q_OS_WIN)
namespace {
using TickCount64Fn = ULONGLONG(WINAPI*)();
TickCount64Fn tickCount64() {
    // The lookup runs once and is cached in a function-local static; a null result makes elapsedMs
    // return nullopt.
    static const TickCount64Fn fn = [] {
        HMODULE kernel = ::GetModuleHandleW(L"kernel32.dll");
        return kernel ? reinterpret_cast<TickCount64Fn>(::GetProcAddress(kernel, "GetTickCount64")) : nullptr;
    }();
    return fn;
}
} // namespace
#endif

std::optional<qint64> DesktopMonotonicClock::elapsedMs() {
#if defined(Q_OS_WIN)
    if (const auto fn = tickCount64()) return static_cast<qint64>(fn());
    return std::nullopt;
#elif defined(Q_OS_LINUX)
    timespec ts{};
    if (::clock_gettime(CLOCK_BOOTTIME, &ts) != 0) return std::nullopt;
    // Seconds and nanoseconds are combined into milliseconds: 12 s plus 345678901 ns gives 12345.
    return static_cast<qint64>(ts.tv_sec) * 1000 + ts.tv_nsec / 1000000;
#else
    return std::nullopt;
#endif
}

bool DesktopMonotonicClock::isAvailable() {
    return DesktopMonotonicClock().elapsedMs().has_value();
}

} // namespace sovaliko::desktop

#pragma once

#include <QString>

#include <optional>

namespace sovaliko::ui {

// Where the splash screen leads once its 2350 ms are over.
struct SplashRoute {
    enum class Target { shell, login, welcome };
    Target target = Target::welcome;
    std::optional<QString> prefill; // the identifier for the sign-in screen

    bool operator==(const SplashRoute&) const = default;

    // Linked with a signed-in user: the shell. Linked without one: sign-in with the last
    // identifier. Not linked: sign-in when an identifier is remembered, else the welcome.
    static SplashRoute choose(bool linked, bool hasUser, const std::optional<QString>& lastLogin) {
        if (linked && hasUser) return {Target::shell, std::nullopt};
        if (linked || lastLogin) return {Target::login, lastLogin};
        return {Target::welcome, std::nullopt};
    }
};

} // namespace sovaliko::ui

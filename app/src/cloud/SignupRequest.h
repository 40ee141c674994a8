#pragma once

#include <QString>

#include <optional>

namespace sovaliko::cloud {

// A new workspace with its first manager. `phone` only when a recovery number was typed,
// `otp` only when the cloud asked to verify it.
struct SignupRequest {
    QString login;
    QString maquisName;
    QString managerName;
    QString pin;
    std::optional<QString> phone;
    std::optional<QString> otp;
};

} // namespace sovaliko::cloud

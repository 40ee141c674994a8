#pragma once

#include "cloud/RemoteStaff.h"

#include <QString>

#include <optional>

namespace sovaliko::cloud {

// What the staff form sends to the cloud `staff` table. The PIN itself never travels: only its
// hash and salt, and only when a new PIN was chosen.
struct StaffWrite {
    QString name;
    RemoteStaff::Role role = RemoteStaff::Role::cashier;
    bool isActive = true;
    std::optional<QString> login;
    std::optional<QString> pinHash;
    std::optional<QString> pinSalt;
};

} // namespace sovaliko::cloud

#pragma once

#include <QString>

#include <optional>

namespace sovaliko::cloud {

// One staff member as the cloud lists them for this device.
struct RemoteStaff {
    enum class Role { manager, cashier };

    QString id;
    QString workspaceId;
    QString name;
    Role role = Role::cashier; // "manager" gives manager, anything else cashier
    bool isActive = false;
    bool deleted = false;
    std::optional<QString> login;
};

} // namespace sovaliko::cloud

#pragma once

#include <QCoroTask>
#include <QString>

#include <optional>

namespace sovaliko::platform {
class Preferences;
class SecureStorage;
} // namespace sovaliko::platform

namespace sovaliko::state {

// The device's enrolment in one cloud workspace. The device token is a secret: it lives in
// secure storage, the rest in the preferences.
struct WorkspaceLink {
    static constexpr const char* kTokenKey = "sovaliko_device_token";
    static constexpr const char* kIdKey = "ws_id";
    static constexpr const char* kNameKey = "ws_name";
    static constexpr const char* kCodeKey = "ws_code";
    static constexpr const char* kLastLoginKey = "last_login";
    static constexpr const char* kLocalDataKey = "local_data_ws_id";

    QString workspaceId;
    QString workspaceName;
    QString workspaceCode;
    QString deviceToken;

    bool operator==(const WorkspaceLink&) const = default;

    // Null when the workspace id or the device token is missing.
    static QCoro::Task<std::optional<WorkspaceLink>> load(platform::Preferences& preferences,
                                                          platform::SecureStorage& secure);
    QCoro::Task<void> save(platform::Preferences& preferences, platform::SecureStorage& secure) const;
    static QCoro::Task<void> clear(platform::Preferences& preferences, platform::SecureStorage& secure);
    static std::optional<QString> lastLogin(const platform::Preferences& preferences);
    static void rememberLogin(platform::Preferences& preferences, const QString& login);
};

} // namespace sovaliko::state

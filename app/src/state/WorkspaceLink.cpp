/*
 * Persists a workspace link split across two stores: the device token goes through the
 * asynchronous secure storage, and the id, name and code go through the synchronous preferences.
 * load yields a link only when both the id and the token are non-empty, so a half-written or
 * half-cleared link reads back as no link at all. The last sign-in identifier is kept under its
 * own key, and clear leaves it in place.
 */
#include "state/WorkspaceLink.h"

#include "platform/Preferences.h"
#include "platform/SecureStorage.h"

namespace sovaliko::state {

namespace {
QString key(const char* k) {
    return QString::fromLatin1(k);
}
} // namespace

QCoro::Task<std::optional<WorkspaceLink>> WorkspaceLink::load(platform::Preferences& preferences,
                                                              platform::SecureStorage& secure) {
    const std::optional<QString> id = preferences.getString(key(kIdKey));
    if (!id || id->isEmpty()) co_return std::nullopt;
    // The token is read only after a non-empty id is found, so a device with no id never reaches
    // secure storage.
    const std::optional<QString> token = co_await secure.read(key(kTokenKey));
    if (!token || token->isEmpty()) co_return std::nullopt;
    co_return WorkspaceLink{*id, preferences.getString(key(kNameKey)).value_or(QString()),
                            preferences.getString(key(kCodeKey)).value_or(QString()), *token};
}

QCoro::Task<void> WorkspaceLink::save(platform::Preferences& preferences,
                                      platform::SecureStorage& secure) const {
    // The token is written first. If that write throws, no preference is written, and the stored
    // id, name and code keep their earlier values.
    co_await secure.write(key(kTokenKey), deviceToken);
    preferences.setString(key(kIdKey), workspaceId);
    preferences.setString(key(kNameKey), workspaceName);
    preferences.setString(key(kCodeKey), workspaceCode);
}

QCoro::Task<void> WorkspaceLink::clear(platform::Preferences& preferences, platform::SecureStorage& secure) {
    co_await secure.remove(key(kTokenKey));
    preferences.remove(key(kIdKey));
    preferences.remove(key(kNameKey));
    preferences.remove(key(kCodeKey));
}

std::optional<QString> WorkspaceLink::lastLogin(const platform::Preferences& preferences) {
    return preferences.getString(key(kLastLoginKey));
}

void WorkspaceLink::rememberLogin(platform::Preferences& preferences, const QString& login) {
    preferences.setString(key(kLastLoginKey), login);
}

} // namespace sovaliko::state

/*
 * Finds the user to sign back in at start-up from the remembered id, or none.
 */
#include "state/SessionRestore.h"

#include "platform/Preferences.h"
#include "state/CurrentUserNotifier.h"
#include "stores/UserDao.h"

namespace sovaliko::state {

QCoro::Task<std::optional<db::AppUser>> restoreSessionUser(stores::UserDao& users,
                                                           const platform::Preferences& preferences) {
    const std::optional<qint64> id = preferences.getInt(CurrentUserNotifier::kSessionUserKey);
    // Without a remembered id, the database is not read.
    if (!id) co_return std::nullopt;
    // Named before it is awaited: GCC 12 destroys an awaited temporary twice.
    auto read = users.getById(*id);
    std::optional<db::AppUser> user = co_await read;
    // A missing row and an inactive user both give none, so a deactivated staff member is not
    // signed back in.
    if (!user || !user->isActive) co_return std::nullopt;
    co_return user;
}

} // namespace sovaliko::state

#pragma once

#include "db/Rows.h"

#include <QCoroTask>

#include <optional>

namespace sovaliko::platform {
class Preferences;
}
namespace sovaliko::stores {
class UserDao;
}

namespace sovaliko::state {

// The user signed in at the last run, when their row still exists and is active; none
// otherwise. The remembered id is left in the preferences in every case.
QCoro::Task<std::optional<db::AppUser>> restoreSessionUser(stores::UserDao& users,
                                                           const platform::Preferences& preferences);

} // namespace sovaliko::state

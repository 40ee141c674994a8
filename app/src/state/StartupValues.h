#pragma once

#include "db/Rows.h"
#include "state/AppNotices.h"
#include "state/ShopSettings.h"
#include "state/WorkspaceLink.h"

#include <QDateTime>

#include <optional>

namespace sovaliko::state {

// The five persisted values that start-up loads before the first frame and hands to the state
// holders as their starting state. Default-constructed it is a first run on a new device.
struct StartupValues {
    ShopSettings shopSettings;
    std::optional<WorkspaceLink> workspace;
    std::optional<db::AppUser> currentUser;
    std::optional<QDateTime> lastSync;
    AppNotices notices = AppNotices::empty();
};

} // namespace sovaliko::state

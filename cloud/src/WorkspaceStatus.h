#pragma once

#include "PgConnection.h"

#include <nlohmann/json.hpp>

#include <string>

namespace sovaliko::cloud {

// The workspace status object that sign-in answers and `workspace-status` carry.
class WorkspaceStatus {
public:
    static nlohmann::json read(PgConnection& db, const std::string& workspaceId, const std::string& platform);
    // The service's clock in UTC with milliseconds and a trailing Z.
    static std::string nowIso();
};

} // namespace sovaliko::cloud

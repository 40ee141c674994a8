#pragma once

#include <string>

namespace sovaliko::cloud {

// The signed-in staff member behind a request's access token.
struct Caller {
    std::string sessionId;
    std::string staffId;
    std::string workspaceId;
    std::string deviceId;
    std::string role;

    bool isManager() const { return role == "manager"; }
};

} // namespace sovaliko::cloud

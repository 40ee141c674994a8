#pragma once

#include "cloud/WorkspaceInfo.h"

#include <QString>

#include <optional>

namespace sovaliko::cloud {

// A successful sign-in (by identifier and PIN, or by PIN reset).
struct CodeLogin {
    WorkspaceInfo workspace;
    std::optional<QString> id;    // the staff member's cloud id
    std::optional<QString> login; // their identifier as the cloud knows it
    QString deviceToken;          // this device's enrolment in the workspace
};

} // namespace sovaliko::cloud

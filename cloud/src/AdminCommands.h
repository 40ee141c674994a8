#pragma once

#include "PgConnection.h"

#include <ostream>
#include <string>
#include <vector>

namespace sovaliko::cloud {

// `sovaliko-cloud admin …`: operator commands straight on PostgreSQL, never over HTTP.
class AdminCommands {
public:
    AdminCommands(PgConnection& db, std::ostream& out) : db_(db), out_(out) {}

    // Returns the process exit code; throws std::invalid_argument on a usage error.
    int run(const std::vector<std::string>& args);
    static const char* usage();

private:
    int workspaceCreate(const std::vector<std::string>& args);
    int workspaces();
    int sms(const std::vector<std::string>& args);
    int announce(const std::vector<std::string>& args);
    int withdraw(const std::vector<std::string>& args);
    int announcements();
    int minBuild(const std::vector<std::string>& args);
    int devices(const std::vector<std::string>& args);
    int revokeDevice(const std::vector<std::string>& args);
    int unlock(const std::vector<std::string>& args);

    PgConnection& db_;
    std::ostream& out_;
};

} // namespace sovaliko::cloud

#include "WorkspaceStatus.h"

#include <chrono>
#include <ctime>

namespace sovaliko::cloud {

std::string WorkspaceStatus::nowIso() {
    using namespace std::chrono;
    auto now = system_clock::now();
    auto ms = duration_cast<milliseconds>(now.time_since_epoch()).count();
    std::time_t seconds = static_cast<std::time_t>(ms / 1000);
    std::tm utc{};
    gmtime_r(&seconds, &utc);
    char buffer[40];
    std::strftime(buffer, sizeof buffer, "%Y-%m-%dT%H:%M:%S", &utc);
    char out[48];
    std::snprintf(out, sizeof out, "%s.%03dZ", buffer, static_cast<int>(ms % 1000));
    return out;
}

nlohmann::json WorkspaceStatus::read(PgConnection& db, const std::string& workspaceId,
                                     const std::string& platform) {
    auto ws = db.exec("SELECT id, name, code, recovery_phone FROM workspaces WHERE id = $1", {workspaceId});
    if (ws.empty()) throw std::runtime_error("workspace vanished");
    nlohmann::json status;
    status["workspaceId"] = ws.text(0, 0);
    status["workspaceName"] = ws.text(0, 1);
    status["workspaceCode"] = ws.text(0, 2);
    status["serverNow"] = nowIso();
    auto phone = ws.optionalText(0, 3);
    status["recoveryPhone"] = phone ? nlohmann::json("+" + *phone) : nlohmann::json(nullptr);

    nlohmann::json announcements = nlohmann::json::array();
    auto rows = db.exec("SELECT id, message, level, link FROM announcements WHERE withdrawn_at IS NULL "
                        "ORDER BY created_at DESC, id");
    for (int i = 0; i < rows.rows(); ++i) {
        auto link = rows.optionalText(i, 3);
        announcements.push_back({{"id", rows.text(i, 0)},
                                 {"message", rows.text(i, 1)},
                                 {"level", rows.text(i, 2)},
                                 {"link", link ? nlohmann::json(*link) : nlohmann::json(nullptr)}});
    }
    status["announcements"] = announcements;

    status["minBuildAndroid"] = 0;
    status["minBuildWindows"] = 0;
    const std::string ownPlatform = platform.empty() ? "windows" : platform;
    auto releases = db.exec("SELECT platform, min_build, update_url FROM client_releases");
    for (int i = 0; i < releases.rows(); ++i) {
        const std::string name = releases.text(i, 0);
        if (name == "android") status["minBuildAndroid"] = releases.integer(i, 1);
        if (name == "windows") status["minBuildWindows"] = releases.integer(i, 1);
        if (name == ownPlatform && !releases.isNull(i, 2)) status["updateUrl"] = releases.text(i, 2);
    }
    return status;
}

} // namespace sovaliko::cloud

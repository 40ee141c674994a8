/*
 * Builds the workspace status JSON from one database row and stamps it with the service's UTC
 * clock. read runs a single query whose scalar subqueries return the announcements not withdrawn
 * (newest first, ties by id) and every client release as JSON text. It then parses those two
 * columns into the answer, and nowIso supplies serverNow.
 */
#include "WorkspaceStatus.h"

#include <chrono>
#include <ctime>

namespace sovaliko::cloud {

std::string WorkspaceStatus::nowIso() {
    using namespace std::chrono;
    auto now = system_clock::now();
    // The whole millisecond count is kept so the seconds and the fraction come from the same
    // instant: for example, 1234567 ms gives 1234 s and ".567".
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
    // One statement for the workspace, the published announcements and the release settings.
    auto row = db.exec(
        "SELECT w.id, w.name, w.code, w.recovery_phone, "
        "(SELECT coalesce(json_agg(json_build_object('id', a.id, 'message', a.message, 'level', a.level, "
        "'link', a.link) ORDER BY a.created_at DESC, a.id), '[]'::json) FROM announcements a "
        "WHERE a.withdrawn_at IS NULL)::text, "
        "(SELECT coalesce(json_agg(json_build_object('platform', r.platform, 'min', r.min_build, 'url', "
        "r.update_url)), '[]'::json) FROM client_releases r)::text "
        "FROM workspaces w WHERE w.id = $1",
        {workspaceId});
    // No row means the id has no workspace; an error is thrown rather than a partial status
    // returned.
    if (row.empty()) throw std::runtime_error("workspace vanished");
    nlohmann::json status;
    status["workspaceId"] = row.text(0, 0);
    status["workspaceName"] = row.text(0, 1);
    status["workspaceCode"] = row.text(0, 2);
    status["serverNow"] = nowIso();
    auto phone = row.optionalText(0, 3);
    // A plus sign is prefixed to the stored value, and a NULL column becomes JSON null.
    status["recoveryPhone"] = phone ? nlohmann::json("+" + *phone) : nlohmann::json(nullptr);
    status["announcements"] = nlohmann::json::parse(row.text(0, 4));
    // Both minimums default to 0, so the keys exist even when no release row names that platform.
    status["minBuildAndroid"] = 0;
    status["minBuildWindows"] = 0;
    // An empty platform is treated as windows, so such callers get the windows updateUrl.
    const std::string ownPlatform = platform.empty() ? "windows" : platform;
    for (const auto& release : nlohmann::json::parse(row.text(0, 5))) {
        const std::string name = release["platform"];
        if (name == "android") status["minBuildAndroid"] = release["min"];
        if (name == "windows") status["minBuildWindows"] = release["min"];
        // updateUrl is set only for the caller's platform and only when the URL is a string; a
        // null update_url leaves the key absent.
        if (name == ownPlatform && release["url"].is_string()) status["updateUrl"] = release["url"];
    }
    return status;
}

} // namespace sovaliko::cloud

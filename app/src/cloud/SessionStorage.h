#pragma once

#include <QCoroTask>
#include <QString>

#include <optional>

namespace sovaliko::cloud {

// Where the backend client keeps its session text between runs. The text is the client's own
// JSON (tokens included): implementations must keep it out of plain preferences and logs.
class SessionStorage {
public:
    virtual ~SessionStorage() = default;
    virtual QCoro::Task<void> initialize() = 0;
    virtual QCoro::Task<bool> hasAccessToken() = 0;
    virtual QCoro::Task<std::optional<QString>> accessToken() = 0;
    virtual QCoro::Task<void> persistSession(QString session) = 0;
    virtual QCoro::Task<void> removePersistedSession() = 0;
};

} // namespace sovaliko::cloud

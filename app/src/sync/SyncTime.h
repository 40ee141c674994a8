#pragma once

#include <QString>

#include <optional>

namespace sovaliko::sync {

// Date-times on the wire: the device sends UTC with milliseconds and "Z"; the cloud answers
// ISO-8601 with any offset and up to microseconds. Hand-written because a first sync parses
// hundreds of thousands of them.
class SyncTime {
public:
    // "2026-12-15T04:03:12.123Z" for the instant `epochMs`.
    static QString toCloud(qint64 epochMs);
    // Milliseconds since the epoch, or nullopt when `text` is not an ISO-8601 date-time.
    static std::optional<qint64> parse(const QString& text);
};

} // namespace sovaliko::sync

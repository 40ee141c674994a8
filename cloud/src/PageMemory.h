#pragma once

#include <chrono>
#include <list>
#include <mutex>
#include <optional>
#include <string>
#include <unordered_map>

namespace sovaliko::cloud {

// Where the previous page of a query ended, so that the next page continues by key instead of
// walking every skipped row again. Bounded in size and age; a miss only costs the offset scan.
class PageMemory {
public:
    struct Position {
        std::string updatedAt;
        std::string id;
    };

    explicit PageMemory(size_t capacity = 20000, std::chrono::seconds lifetime = std::chrono::minutes(10))
        : capacity_(capacity), lifetime_(lifetime) {}

    std::optional<Position> find(const std::string& query, long long offset);
    // Keeps, for one reader and query, the position that comes first in the order. As rows change,
    // the row ending a page only moves towards the start; resuming from a stale position further
    // on would skip the rows in between, resuming from an earlier one only repeats a few.
    void remember(const std::string& query, long long offset, Position position, bool descending = true);
    // (updated_at, id) order of two positions read from PostgreSQL's UTC text form.
    static bool before(const Position& a, const Position& b);
    size_t size() const;

private:
    struct Entry {
        std::string key;
        Position position;
        std::chrono::steady_clock::time_point at;
    };
    static std::string keyOf(const std::string& query, long long offset);

    size_t capacity_;
    std::chrono::seconds lifetime_;
    std::list<Entry> entries_; // most recently used first
    std::unordered_map<std::string, std::list<Entry>::iterator> index_;
    mutable std::mutex mutex_;
};

} // namespace sovaliko::cloud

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
    void remember(const std::string& query, long long offset, Position position);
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

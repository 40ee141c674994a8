/*
 * An LRU map from (query, offset) to the last (updated_at, id) position seen, guarded by one
 * mutex. entries_ keeps entries most recent first and index_ points at each list node, so find and
 * remember move a hit to the front in constant time. remember evicts from the back once over
 * capacity, and find drops entries older than the lifetime.
 */
#include "PageMemory.h"

namespace sovaliko::cloud {

std::string PageMemory::keyOf(const std::string& query, long long offset) {
    return std::to_string(offset) + '\x1f' + query;
}

std::optional<PageMemory::Position> PageMemory::find(const std::string& query, long long offset) {
    std::lock_guard lock(mutex_);
    auto it = index_.find(keyOf(query, offset));
    if (it == index_.end()) return std::nullopt;
    // An entry past its lifetime is removed when read, not by a timer.
    if (std::chrono::steady_clock::now() - it->second->at > lifetime_) {
        entries_.erase(it->second);
        index_.erase(it);
        return std::nullopt;
    }
    // splice moves the node without invalidating iterators, so the index_ entry stays valid.
    entries_.splice(entries_.begin(), entries_, it->second);
    return it->second->position;
}

bool PageMemory::before(const Position& a, const Position& b) {
    // PostgreSQL writes "2026-12-15 04:15:26.73813+00": same-width fields, trailing zeros of the
    // fraction dropped, so "+" (below every digit and ".") keeps the text order equal to time order.
    if (a.updatedAt != b.updatedAt) return a.updatedAt < b.updatedAt;
    return a.id < b.id;
}

void PageMemory::remember(const std::string& query, long long offset, Position position, bool descending) {
    std::lock_guard lock(mutex_);
    std::string key = keyOf(query, offset);
    auto now = std::chrono::steady_clock::now();
    if (auto it = index_.find(key); it != index_.end()) {
        const Position& kept = it->second->position;
        // Example, descending: kept at 10:00 and new at 09:00 means the new one lies further on,
        // so the earlier kept position stays; only its time and rank are refreshed.
        bool furtherOn = descending ? before(position, kept) : before(kept, position);
        if (!furtherOn) it->second->position = std::move(position);
        it->second->at = now;
        entries_.splice(entries_.begin(), entries_, it->second);
        return;
    }
    entries_.push_front(Entry{key, std::move(position), now});
    index_[key] = entries_.begin();
    // Evicts the least recently used entries, erasing the index_ entry before its node so the key
    // is still readable.
    while (entries_.size() > capacity_) {
        index_.erase(entries_.back().key);
        entries_.pop_back();
    }
}

size_t PageMemory::size() const {
    std::lock_guard lock(mutex_);
    return entries_.size();
}

} // namespace sovaliko::cloud

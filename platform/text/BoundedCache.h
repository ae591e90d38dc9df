#pragma once

#include <bit>
#include <cstdint>
#include <list>
#include <memory>
#include <mutex>
#include <unordered_map>

namespace Korvalune::Platform {

/// Mixes 64-bit numbers and pointers into one hash.
uint64_t hashOf(auto... values) {
    constexpr uint64_t kMultiplier = 0x9E3779B97F4A7C15;
    uint64_t hash = 0;
    ((hash = (hash ^ std::bit_cast<uint64_t>(values)) * kMultiplier, hash ^= hash >> 32), ...);
    return hash;
}

/// Immutable values within a budget of bytes; the least recently used go first. May be used from any thread.
/// A value carries its own key, so a lookup allocates nothing, and tells its size through `byteCount`.
template <typename Value>
class BoundedCache {
public:
    explicit BoundedCache(size_t budget) : budget(budget) {}

    /// The value under `hash` if `matches` accepts it; otherwise the one that `make` gives, which takes its place.
    std::shared_ptr<const Value> get(uint64_t hash, auto matches, auto make) {
        {
            const std::lock_guard lock{mutex};
            if (const auto found = index.find(hash); found != index.end() && matches(*found->second->value)) {
                entries.splice(entries.begin(), entries, found->second);
                return found->second->value;
            }
        }
        // Made without the lock: other threads go on meanwhile, at the price of a value that is rarely made twice.
        auto value = std::make_shared<const Value>(make());
        keep(hash, value);
        return value;
    }

private:
    struct Entry {
        uint64_t hash;
        size_t bytes;
        std::shared_ptr<const Value> value;
    };

    /// The list node, the index node and the value's count.
    static constexpr size_t kBytesPerEntry = sizeof(Value) + 128;
    /// No single value may push out more than this share of the others.
    static constexpr size_t kLargestShare = 8;

    void keep(uint64_t hash, const std::shared_ptr<const Value>& value) {
        const size_t bytes = kBytesPerEntry + value->byteCount();
        if (bytes > budget / kLargestShare)
            return;
        std::list<Entry> added{{hash, bytes, value}};
        const std::lock_guard lock{mutex};
        drop(hash);
        index.emplace(hash, added.begin());
        entries.splice(entries.begin(), added);
        used += bytes;
        while (used > budget)
            drop(entries.back().hash);
    }

    void drop(uint64_t hash) {
        if (const auto found = index.find(hash); found != index.end()) {
            used -= found->second->bytes;
            entries.erase(found->second);
            index.erase(found);
        }
    }

    const size_t budget;
    std::mutex mutex;
    std::list<Entry> entries;
    std::unordered_map<uint64_t, typename std::list<Entry>::iterator> index;
    size_t used = 0;
};

} // namespace Korvalune::Platform

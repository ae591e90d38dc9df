#pragma once

#include "base/Types.h"

#include <memory>
#include <unordered_map>
#include <utility>

namespace Korvalune::Core {

template <typename T>
struct TReferenceDelete {
    void operator()(T* object) const { delete object; }
};

} // namespace Korvalune::Core

namespace Korvalune::Structures {

/// The base of the containers that thread entries through their own `next` and `previous` fields.
class ListEntryAdapter {
public:
    ListEntryAdapter() = default;
    ListEntryAdapter(const ListEntryAdapter&) = delete;
    ListEntryAdapter& operator=(const ListEntryAdapter&) = delete;
    virtual ~ListEntryAdapter() = default;
};

/// A fixed number of entries in one allocation.
template <typename Entry>
class StaticListEntryPool : public ListEntryAdapter {
public:
    explicit StaticListEntryPool(uint32 capacity)
        : entries(std::make_unique<Entry[]>(capacity)), firstFree(entries.get()), capacity(capacity) {
        for (uint32 i = 1; i < capacity; ++i)
            entries[i - 1].next = &entries[i];
    }

    bool isExhausted() const { return used == capacity; }

    /// The pool must not be exhausted.
    Entry& take() {
        ++used;
        return *std::exchange(firstFree, firstFree->next);
    }

    void giveBack(Entry& entry) {
        --used;
        entry.next = std::exchange(firstFree, &entry);
    }

private:
    std::unique_ptr<Entry[]> entries;
    Entry* firstFree;
    uint32 capacity;
    uint32 used = 0;
};

/// An order of entries that are owned elsewhere.
template <typename Entry>
class LinkedEntryList : public ListEntryAdapter {
public:
    /// Null when the list is empty.
    Entry* getTail() const { return tail; }

    void pushHead(Entry& entry) {
        entry.previous = nullptr;
        entry.next = head;
        (head ? head->previous : tail) = &entry;
        head = &entry;
    }

    void unlink(Entry& entry) {
        (entry.previous ? entry.previous->next : head) = entry.next;
        (entry.next ? entry.next->previous : tail) = entry.previous;
    }

private:
    Entry* head = nullptr;
    Entry* tail = nullptr;
};

/// Owns up to a fixed number of keys and values, and drops the least recently used to make room. Keys are compared
/// with `==` and have a `hash`. Used by one thread at a time.
template <typename Key, typename Value, typename KeyDeleter = Core::TReferenceDelete<Key>,
          typename ValueDeleter = Core::TReferenceDelete<Value>>
class LRUMap {
public:
    using KeyPtr = std::unique_ptr<Key, KeyDeleter>;
    using ValuePtr = std::unique_ptr<Value, ValueDeleter>;

    /// `capacity` is at least 1.
    explicit LRUMap(uint32 capacity) : pool(capacity) {}
    virtual ~LRUMap() = default;

    /// The value, which the map keeps and now counts as the most recently used; null when the key is absent.
    Value* get(const Key& key) {
        Entry* entry = find(key);
        if (!entry)
            return nullptr;
        touch(*entry);
        return entry->value.get();
    }

    /// A full map evicts first, even when the key is present. A present key is kept and gets the new value.
    void insert(KeyPtr key, ValuePtr value) {
        if (pool.isExhausted())
            evictLeastRecent();
        // The index is the one step that can fail, so it goes first.
        const auto [position, isNew] = index.try_emplace(key.get());
        Entry*& entry = position->second;
        if (isNew) {
            entry = &pool.take();
            entry->key = std::move(key);
            recency.pushHead(*entry);
        } else {
            touch(*entry);
        }
        entry->value = std::move(value);
    }

    void evictLeastRecent() {
        if (Entry* entry = recency.getTail()) {
            recency.unlink(*entry);
            index.erase(entry->key.get());
            entry->key.reset();
            entry->value.reset();
            pool.giveBack(*entry);
        }
    }

private:
    struct Entry {
        Entry* next = nullptr;
        Entry* previous = nullptr;
        KeyPtr key;
        ValuePtr value;
    };

    struct ByContent {
        size_t operator()(const Key* key) const { return key->hash(); }
        bool operator()(const Key* a, const Key* b) const { return *a == *b; }
    };

    Entry* find(const Key& key) const {
        const auto position = index.find(&key);
        return position == index.end() ? nullptr : position->second;
    }

    void touch(Entry& entry) {
        recency.unlink(entry);
        recency.pushHead(entry);
    }

    StaticListEntryPool<Entry> pool;
    LinkedEntryList<Entry> recency;
    std::unordered_map<const Key*, Entry*, ByContent, ByContent> index;
};

} // namespace Korvalune::Structures

#pragma once

#include "kits/rtk/TypeId.h"

#include <span>
#include <vector>

namespace Korvalune::RTK {

/// The type ids that a domain registered, in order.
class TypeRepository {
public:
    struct Entry {
        TypeId id;
        uint64 creator;
    };

    virtual ~TypeRepository() = default;

    virtual TypeRepository& initialize() { return *this; }

    /// Initialises the first repository that it is called with, once for the process.
    static bool ensureInitialized(TypeRepository& repository) {
        [[maybe_unused]] static const TypeRepository& first = repository.initialize();
        return true;
    }

    void add(TypeId id, uint64 creator = 0) { entries.push_back({id, creator}); }
    size_t count() const { return entries.size(); }
    std::span<const Entry> getEntries() const { return entries; }

private:
    std::vector<Entry> entries;
};

} // namespace Korvalune::RTK

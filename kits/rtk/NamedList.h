#pragma once

#include "kits/Values.h"

#include <memory>
#include <span>

namespace Korvalune::RTK {

/// Owns named things in the order of adding. A name given twice keeps both, and finds the later one.
template <typename T>
class NamedList {
public:
    using Items = std::span<const std::unique_ptr<T>>;

    T& add(std::unique_ptr<T> item) {
        T& added = *list.emplace_back(std::move(item));
        byName[added.getName()] = &added;
        return added;
    }

    Items items() const { return list; }
    uint32 count() const { return static_cast<uint32>(list.size()); }
    T& at(uint32 index) const { return *list[index]; }
    T* find(Core::StringView name) const { return Core::findOrNull(byName, name); }

private:
    std::vector<std::unique_ptr<T>> list;
    Core::NameMap<T*> byName;
};

} // namespace Korvalune::RTK

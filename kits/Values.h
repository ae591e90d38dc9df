#pragma once

#include "base/StringView.h"
#include "base/Types.h"

#include <functional>
#include <string>
#include <unordered_map>
#include <vector>

namespace Korvalune::Structures {

template <typename T>
using ArrayList = std::vector<T>;

} // namespace Korvalune::Structures

namespace Korvalune::Core {

/// Owned 8-bit text.
using String = std::string;
using StringList = Structures::ArrayList<String>;

struct NameHash {
    using is_transparent = void;
    size_t operator()(StringView name) const noexcept { return std::hash<StringView>()(name); }
};

/// A map that is searched with a view, without making a string of it.
template <typename T>
using NameMap = std::unordered_map<String, T, NameHash, std::equal_to<>>;

/// The pointer that a map holds under a key; null when it has none.
template <typename Map, typename Key>
typename Map::mapped_type findOrNull(const Map& map, const Key& key) {
    const auto found = map.find(key);
    return found == map.end() ? nullptr : found->second;
}

} // namespace Korvalune::Core

#pragma once

#include <cstddef>
#include <vector>

namespace Korvalune::Platform::Raster {

/// What a working vector keeps from one shape to the next, at most: enough for the shapes that hosts draw every frame,
/// so that only a large shape allocates, and gives its memory back once drawn.
constexpr size_t kKeptBytes = 256 * 1024;

/// Empties `items`, and gives back their memory where it is more than `kKeptBytes`.
template <typename T>
void emptyKeepingLittle(std::vector<T>& items) {
    items.clear();
    if (items.capacity() * sizeof(T) > kKeptBytes)
        items.shrink_to_fit();
}

/// The bytes that the vectors hold, used or not.
template <typename... Vectors>
size_t bytesHeld(const Vectors&... vectors) {
    return (size_t{0} + ... + (vectors.capacity() * sizeof(typename Vectors::value_type)));
}

} // namespace Korvalune::Platform::Raster

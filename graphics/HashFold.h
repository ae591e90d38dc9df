#pragma once

#include "base/Types.h"

#include <bit>
#include <concepts>

namespace Korvalune::Graphics {

/// Folds a value into the hash of a path, a gradient, a drawing state or a cached picture.
constexpr void hashFold(uint64& hash, std::integral auto value) {
    hash ^= static_cast<uint64>(value) + 0x9E3779B9 + (hash << 6) + (hash >> 2);
}

/// A number folds as its bits, both zeros alike.
constexpr void hashFold(uint64& hash, double value) {
    hashFold(hash, value == 0 ? uint64{0} : std::bit_cast<uint64>(value));
}

} // namespace Korvalune::Graphics

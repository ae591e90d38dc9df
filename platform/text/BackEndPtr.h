#pragma once

#include <memory>

namespace Korvalune::Platform {

template <auto destroy>
struct DestroyWith {
    void operator()(auto* object) const { destroy(object); }
};

/// Owns an object of a C library.
template <typename T, auto destroy>
using BackEndPtr = std::unique_ptr<T, DestroyWith<destroy>>;

} // namespace Korvalune::Platform

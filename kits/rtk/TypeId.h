#pragma once

#include "base/Types.h"

namespace Korvalune::RTK {

/// The number of a native type, from 1 upward. It means nothing outside the process.
using TypeId = uint32;

/// The id of `T`; 0 until `typeIdOf` is first asked for it.
template <typename T>
inline constinit TypeId typeIdSlot = 0;

TypeId newTypeId();

/// The first call for a type is a registration, and so belongs to the thread that loads the library.
template <typename T>
TypeId typeIdOf() {
    if (typeIdSlot<T> == 0)
        typeIdSlot<T> = newTypeId();
    return typeIdSlot<T>;
}

} // namespace Korvalune::RTK

#pragma once

#include "kits/stk/Serialization.h"

namespace Korvalune::STK::XML {

/// Adds the serializers of booleans, numbers, texts and lists of ids. None of them ever answers false. Reading a
/// `char8*` or `char16*` stores an array made with `new[]`, which the owner of the pointer frees.
void registerDefaultSerializers(Serialization& registry);

} // namespace Korvalune::STK::XML

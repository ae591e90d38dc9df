#pragma once

#include "platform/drawing/CGColor.h"

namespace Korvalune::Graphics {

/// The colour space of the main display at the first call, which then serves the whole process. It is borrowed, and
/// stays valid until the library is unloaded. May be called from any thread.
CGColorSpaceRef getDefaultColorSpace();

} // namespace Korvalune::Graphics

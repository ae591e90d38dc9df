#pragma once

#include "graphics/IFont.h"

namespace Korvalune::Graphics {

/// The names of the process's fonts and "System", listed on first use and sorted by code unit. The list only grows.
/// Used by one thread at a time.
IFontCollection* createCoreTextFontCollection();

} // namespace Korvalune::Graphics

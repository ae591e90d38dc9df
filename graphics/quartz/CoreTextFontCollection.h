#pragma once

#include "graphics/IFont.h"

namespace Korvalune::Graphics {

/// The names of the process's fonts and "System", listed on first use and sorted by code unit. The list only grows.
/// May be used from several threads at once: the factory hands one collection to all of them.
IFontCollection* createCoreTextFontCollection();

} // namespace Korvalune::Graphics

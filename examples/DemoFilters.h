#pragma once

#include "graphics/IBitmap.h"
#include "graphics/IFactory.h"

namespace Demo {

using namespace Korvalune;
using namespace Korvalune::Graphics;

/// The picture scaled to half its size by a software filter, then inverted by a CoreImage filter. Throws when a
/// filter is missing or gives no output.
IPtr<IBitmap> filterPicture(IFactory& factory, IBitmap* picture);

} // namespace Demo

/*
 * Gives the path handle its contents: the rasteriser's figures.
 */
#pragma once

#include "platform/drawing/CGPath.h"
#include "platform/foundation/CFObject.h"
#include "platform/raster/Path.h"

struct CGPath final : CFObject {
    Korvalune::Platform::Raster::Path figures;
};

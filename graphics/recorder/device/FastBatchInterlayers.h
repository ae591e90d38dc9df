#pragma once

#include "graphics/IFastBatches.h"

namespace Korvalune::Graphics {

/// A batch that a recorder hands out in place of its target's: it passes every line on to the target's batch and
/// keeps a copy of each line that batch took, which its iterator replays.
IPtr<IFastLines> createFastLinesInterlayer(IPtr<IFastLines> wrapped);
IPtr<IFastRects> createFastRectsInterlayer(IPtr<IFastRects> wrapped);

} // namespace Korvalune::Graphics

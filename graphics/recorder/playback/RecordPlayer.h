#pragma once

#include "graphics/IDrawRecorder.h"

namespace Korvalune::Graphics {

/// Plays draw datas of the library's own onto any device. Keeps nothing between calls.
IPtr<IDrawPlayer> createRecordPlayer();

} // namespace Korvalune::Graphics

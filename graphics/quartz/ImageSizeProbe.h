#pragma once

#include "base/IBStream.h"
#include "graphics/DrawTypes.h"

#include <optional>

namespace Korvalune::Graphics {

/// The size in the header of a PNG or BMP file; none for anything else. The stream is put back where it was.
std::optional<VSize<int32>> probeImageSize(IBStream& stream);

} // namespace Korvalune::Graphics

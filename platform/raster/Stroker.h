#pragma once

#include "platform/raster/Dash.h"
#include "platform/raster/StrokeCover.h"

namespace Korvalune::Platform::Raster {

enum class LineCap : uint8_t { butt, round, square };
enum class LineJoin : uint8_t { miter, round, bevel };

/// Lengths are in user space.
struct StrokeStyle {
    /// A miter longer than this many line widths is bevelled.
    static constexpr double kMiterLimit = 10;

    double width = 1;
    LineCap cap = LineCap::butt;
    LineJoin join = LineJoin::miter;
    std::shared_ptr<const DashPattern> dash;

    /// How far, in pixels, the stroke may reach from its path.
    double reach(const Matrix& toPixels) const;
};

/// Makes the outlines of strokes. It keeps its memory from one to the next.
class Stroker {
public:
    /// The outline, to be filled by the non-zero rule, of a path in pixels; it is right within `visible`, and valid
    /// until the next call. Without antialiasing the pen is at least one pixel wide. Where it can, it tells the outline
    /// the rows outside which the outline covers no point more than once.
    const Path& stroke(const Path& path, const StrokeStyle& style, const Matrix& toPixels, bool antialias,
                       const PixelBox& visible);

private:
    Polylines lines, dashes;
    Path outline;
    StrokeCover cover;
    /// For each vertex of the figure being traced, the box of what the pen traced round it, and whether the inner
    /// side of a corner there was left uncut.
    std::vector<Box> traced;
    std::vector<uint8_t> uncut;
};

} // namespace Korvalune::Platform::Raster

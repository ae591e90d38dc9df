/*
 * Paints boxes, paths and masks into a target as far as the clip shows them. Paths are rasterized
 * in bands of coverage; paintArea then cuts an area to the clip, separates its partly covered
 * edges and combines coverage with the clip's mask. paintPixels blends the result, going through a
 * converted copy if the target has another format. An opaque colour that the clip leaves whole can
 * be swept straight into the target. The buffers in the workspace are reused, so their contents
 * last only until the next step that needs them.
 */
#include "platform/raster/Canvas.h"

#include "platform/raster/PixelConversion.h"

namespace Korvalune::Platform::Raster {
namespace {

/// A target in another format is converted this many rows at a time.
constexpr int kConvertedRows = 16;

uint8_t* atLeast(std::vector<uint8_t>& memory, int bytesPerRow, int rows) {
    const size_t size = static_cast<size_t>(bytesPerRow) * static_cast<size_t>(rows);
    // The memory grows but does not shrink. It may hold bytes from earlier use, and growing it
    // invalidates pointers handed out before.
    if (memory.size() < size)
        memory.resize(size);
    return memory.data();
}

/// Calls `visit(first, end, fraction)` for the up to three runs of pixels that an interval covers evenly.
template <typename Visit>
void forEachRun(double from, double to, Visit visit) {
    // From 1.25 to 4.5 the runs are pixel 1 at 0.75, pixels 2 and 3 in full, and pixel 4 at 0.5.
    // From 1.25 to 1.5 there is no pixel border between, so first is 2, end is 1, and pixel 1 gets
    // 0.25.
    const int first = ceilToInt(from), end = floorToInt(to);
    if (first > end)
        return visit(end, first, to - from);
    if (from < first)
        visit(first - 1, first, first - from);
    if (first < end)
        visit(first, end, 1.0);
    if (end < to)
        visit(end, end + 1, to - end);
}

} // namespace

void Canvas::fillBox(const Box& box, bool antialias, const Paint& paint, uint8_t opacity) const {
    paintArea(paintedBox(box, antialias), {}, {}, paint, opacity);
}

void Canvas::fillPath(const Path& path, FillRule rule, bool antialias, const Paint& paint, uint8_t opacity) const {
    if (const auto box = path.asBox())
        return path.isDrawable() ? fillBox(*box, antialias, paint, opacity) : void();

    Rasterizer& rasterizer = workspace.rasterizer;
    rasterizer.setShape(path, clip.bounds());
    const auto* solid = std::get_if<SolidPaint>(&paint);
    // Sweeping writes the colour without looking at opacity, clip mask or pixel format, so all of
    // them must be of no effect here.
    if (solid && opacity == 255 && target.format == kWorkingFormat && clip.showsAllOf(rasterizer.bounds())) {
        rasterizer.forEachBand(rule, antialias, [&](const Band& band) {
            sweepColor(band, solid->color, target.at(band.box.left - left, band.box.top - top), target.bytesPerRow);
        });
        return;
    }
    rasterizer.forEachBand(rule, antialias, [&](const Band& band) {
        uint8_t* mask = atLeast(workspace.shapeCoverage, band.box.width(), band.box.height());
        const Coverage coverage{mask, static_cast<size_t>(band.box.width())};
        sweepIntoMask(band, mask, coverage.bytesPerRow);
        // Painting row by row keeps to the extent of the shape in that row, while the band's box
        // still tells where the mask begins.
        for (int y = band.box.top; y < band.box.bottom; ++y)
            paintArea(Box::of(band.extent(y)), band.box, coverage, paint, opacity);
    });
}

void Canvas::fillMask(const PixelBox& bounds, Coverage coverage, const Paint& paint, uint8_t opacity) const {
    // Empty bounds take the other way, where paintArea drops them, since blend needs a block that
    // is not empty.
    if (!bounds.isEmpty() && clip.showsAllOf(bounds))
        paintPixels(bounds, coverage, paint, opacity);
    else
        paintArea(Box::of(bounds), bounds, coverage, paint, opacity);
}

void Canvas::paintArea(const Box& area, const PixelBox& coverageBounds, Coverage coverage, const Paint& paint,
                       uint8_t opacity) const {
    const Box shown = area.intersection(clip.box());
    if (!shown.hasArea())
        return;
    forEachRun(shown.top, shown.bottom, [&](int firstY, int endY, double height) {
        forEachRun(shown.left, shown.right, [&](int firstX, int endX, double width) {
            const PixelBox box{firstX, firstY, endX, endY};
            Coverage covered = coverage.from(firstX - coverageBounds.left, firstY - coverageBounds.top);
            // With only one of the two coverages, that one is used as it is; only when both exist
            // are they multiplied into a buffer.
            if (const Coverage mask = clip.maskFrom(firstX, firstY); !covered.data) {
                covered = mask;
            } else if (mask.data) {
                uint8_t* product = atLeast(workspace.clippedCoverage, box.width(), box.height());
                multiplyCoverage(covered, mask, box.width(), box.height(), product);
                covered = {product, static_cast<size_t>(box.width())};
            }
            // A corner pixel covered by half in both directions gets a quarter of the opacity.
            paintPixels(box, covered, paint, static_cast<uint8_t>(multiply(opacity, toByte(width * height))));
        });
    });
}

void Canvas::paintPixels(const PixelBox& box, Coverage coverage, const Paint& paint, uint8_t opacity) const {
    if (target.format == kWorkingFormat)
        blend({box, target.at(box.left - left, box.top - top), target.bytesPerRow, coverage, opacity}, paint);
    else
        paintConverted(box, coverage, paint, opacity);
}

void Canvas::paintConverted(const PixelBox& box, Coverage coverage, const Paint& paint, uint8_t opacity) const {
    const auto width = static_cast<size_t>(box.width());
    uint8_t* memory = atLeast(workspace.workingPixels, 4 * box.width(), std::min(box.height(), kConvertedRows));
    for (int y = box.top; y < box.bottom; y += kConvertedRows) {
        // The last batch may be shorter: 40 rows are done as 16, 16 and 8, all in the same memory.
        const PixelBox rows{box.left, y, box.right, std::min(y + kConvertedRows, box.bottom)};
        const Pixmap working{memory, rows.width(), rows.height(), 4 * width, kWorkingFormat};
        // The target's pixels are converted first because blending mixes the paint with what is
        // already there.
        for (int i = 0; i < rows.height(); ++i)
            convertPixels(target.at(box.left - left, y + i - top), target.format, working.at(0, i), kWorkingFormat,
                          width);
        blend({rows, memory, working.bytesPerRow, coverage.from(0, y - box.top), opacity}, paint);
        for (int i = 0; i < rows.height(); ++i)
            convertPixels(working.at(0, i), kWorkingFormat, target.at(box.left - left, y + i - top), target.format,
                          width);
    }
}

} // namespace Korvalune::Platform::Raster

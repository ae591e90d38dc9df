/*
 * Draws a row of equally wide columns inside a rectangle, one column for each data record. Both
 * public calls bind the colours once and then split the records into batches that fit Metal's
 * limit for inline bytes, each batch being one instanced draw of a six-vertex quad. fillPolyScan
 * passes its records on as raw bytes, while fillPolyScanAA also converts each one for the fragment
 * stage, with or without a frame. The chosen converter and the chosen pipeline have to agree,
 * because they share the layout of the converted record.
 */
#include "graphics/metal/DrawDeviceImpl.h"

#include <cstring>

namespace Korvalune::Graphics::Metal {

namespace {

// The stride of the caller's records in bytes. They are never read here, only cut into batches, so
// this has to match what the shader expects.
constexpr size_t kPlainRecordSize = 20;
/// How far a column's quad reaches past its values when there is no background to fill.
constexpr float kColumnMargin = 1.5f;

constexpr size_t columnsPerDraw(size_t recordSize) {
    // Rounds down, so a batch never passes the limit: at 4096 bytes, 204 records of 20 bytes go
    // into one draw.
    return MTLRenderCommandEncoder::kMaxInlineBytes / recordSize;
}

PolyScanUniform colorsOf(const PolyScanDescriptor& descriptor) {
    return {toFloat4(descriptor.backColor), toFloat4(descriptor.fillColor), toFloat4(descriptor.frameColor)};
}

double verticalShift(const PolyScanDescriptor& descriptor, float scale) {
    // Half a device pixel, expressed in user units: 0.5 at a scale of 1 and 0.25 at a scale of 2.
    return descriptor.flags & PolyScanDescriptor::kShiftByHalfPixel ? 0.5 / scale : 0;
}

Float4 slopesOf(const PolyScanDataAA& column) {
    Float4 slopes;
    // A width of 4 becomes a slope of 0.25. A width of 0 becomes 0, since the division would give
    // infinity and spoil the shader's arithmetic.
    std::ranges::transform(column.widths, slopes.begin(), [](float width) { return width == 0 ? 0 : 1 / width; });
    return slopes;
}

PolyScanDataAAFS withFrame(const PolyScanDataAA& column) {
    return {slopesOf(column), {column.centers[0], column.centers[1]}, column.backColorScaler};
}

PolyScanDataAANFFS withoutFrame(const PolyScanDataAA& column) {
    PolyScanDataAANFFS converted{.coeff = slopesOf(column), .backColorScaler = column.backColorScaler};
    // Lanes 0 and 1 belong to the first centre, lanes 2 and 3 to the second. With a centre of 10
    // and a width of 4, dy is 2 and e is 8; a width of -4 gives a dy of -2 and leaves e at 10. As
    // e is never above the centre, direction comes down to which edge the lane belongs to.
    for (size_t lane = 0; lane < converted.e.size(); ++lane) {
        const bool lowerEdge = lane >= 2;
        const float center = column.centers[lowerEdge];
        converted.dy[lane] = column.widths[lane] / 2;
        converted.e[lane] = std::min(center, center - converted.dy[lane]);
        converted.direction[lane] = (center >= converted.e[lane]) == lowerEdge;
    }
    return converted;
}

template <typename Converted>
void drawColumns(MTLRenderCommandEncoder& encoder, PolyScanDim dimensions, const void* records, size_t count,
                 Converted (*convert)(const PolyScanDataAA&)) {
    // The raw records are bound inline with the same number of columns, so PolyScanDataAA must not
    // be larger than Converted, or its bytes would pass the limit first.
    constexpr size_t kBatch = columnsPerDraw(sizeof(Converted));
    const float left = dimensions.left;
    for (size_t first = 0; first < count; first += kBatch) {
        const size_t columns = std::min(kBatch, count - first);
        PolyScanDataAA raw[kBatch];
        Converted converted[kBatch];
        // A void pointer promises no alignment, so the records are copied into typed storage
        // before their fields are read.
        std::memcpy(raw, static_cast<const std::byte*>(records) + first * sizeof *raw, columns * sizeof *raw);
        std::transform(raw, raw + columns, converted, convert);
        // Instances are numbered from 0 again in each draw, so the left edge moves along instead:
        // with columns 2 wide, a batch starting at record 100 begins 200 further right. Starting
        // from the original left each time keeps rounding errors from adding up.
        dimensions.left = left + dimensions.scanWidth * static_cast<float>(first);
        encoder.setVertexBytes(raw, columns * sizeof *raw, 3);
        encoder.setVertexBytes(&dimensions, sizeof dimensions, 4);
        encoder.setFragmentBytes(converted, columns * sizeof *converted, 1);
        encoder.drawPrimitives(0, 6, columns);
    }
}

} // namespace

ResultCode DrawDeviceImpl::fillPolyScan(const VRect<double>& rect, const PolyScanDescriptor& descriptor,
                                        const void* records, int32 count) {
    return guardedOperation([&] {
        // An empty row is a success even with null records; the pointer only matters once there is
        // something to read.
        if (count < 1)
            return resultOk;
        if (!records)
            return resultInvalidArgument;
        return inFrame([&] {
            constexpr size_t kBatch = columnsPerDraw(kPlainRecordSize);
            const auto width = static_cast<float>(rect.width / count);
            const double top = rect.y + verticalShift(descriptor, scale);
            usePipeline(Pipeline::polyScan);
            setFragmentBytes(colorsOf(descriptor));
            for (size_t first = 0; first < size_t(count); first += kBatch) {
                const size_t columns = std::min(kBatch, count - first);
                const auto left = static_cast<float>(rect.x + width * static_cast<float>(first));
                encoder->setVertexBytes(static_cast<const std::byte*>(records) + first * kPlainRecordSize,
                                        columns * kPlainRecordSize, 3);
                // The quad covers the first column of the batch and is repeated once per record.
                // Its texture coordinates are no places in a texture here: x carries the column
                // width and y the value at the top or bottom edge.
                encodeQuad({toFloat2(left, top), toFloat2(left + width, top + rect.height)},
                           {{width, descriptor.valueTop}, {width, descriptor.valueBottom}}, columns);
            }
        });
    });
}

ResultCode DrawDeviceImpl::fillPolyScanAA(const VRect<double>& rect, const PolyScanDescriptor& descriptor,
                                          const void* records, int32 count) {
    return guardedOperation([&] {
        if (count < 1)
            return resultOk;
        if (!records)
            return resultInvalidArgument;
        return inFrame([&] {
            const bool framed = !(descriptor.flags & PolyScanDescriptor::kNoFrame);
            const auto height = static_cast<float>(rect.height);
            PolyScanUniform uniform = colorsOf(descriptor);
            uniform.kEdge = 0.5f - scale * 0.5f;
            // Pixels for one unit of value, with a sign: at a scale of 2, a height of 100 and
            // values from 1 at the top to -1 at the bottom, this is 200 / -2 = -100.
            uniform.kScaleByWidth = scale * height / (descriptor.valueBottom - descriptor.valueTop);
            uniform.contentScale = scale;
            uniform.noAntiAlias = descriptor.flags & PolyScanDescriptor::kNoAntiAlias;
            // minHH depends on the top byte of the back colour. When that is 0 there is no
            // background, and the small margin is enough; otherwise the full height is passed so
            // that the background gets painted. mid is the middle of rect, 30 for a y of 10 and a
            // height of 40 without a shift.
            const PolyScanDim dimensions{
                .mid = static_cast<float>(rect.y + rect.height / 2 + verticalShift(descriptor, scale)),
                .height = height,
                .minHH = descriptor.backColor >> 24 == 0 ? kColumnMargin : height,
                .yUp = descriptor.valueTop,
                .yDn = descriptor.valueBottom,
                .dx = framed ? scale : 1,
                .scanWidth = static_cast<float>(rect.width / count),
                .left = static_cast<float>(rect.x)};
            // The default indices put the per-frame record at 1 and the transform at 2. That
            // leaves 0 for the quad and 3 and 4 for what drawColumns binds.
            usePipeline(framed ? Pipeline::polyScanAA : Pipeline::polyScanNoFrameAA);
            encoder->setVertexBuffer(context->polyScanQuad.get(), 0, 0);
            setFragmentBytes(uniform);
            if (framed)
                drawColumns(*encoder, dimensions, records, count, withFrame);
            else
                drawColumns(*encoder, dimensions, records, count, withoutFrame);
        });
    });
}

} // namespace Korvalune::Graphics::Metal

/*
 * Draws lines, rectangles, clears, triangle meshes and prepared batches as Metal triangles,
 * without a raster picture in most cases. Each draw picks a pipeline, binds its vertices and
 * uniforms at the indices which that pipeline expects, and issues one draw call. drawRect is the
 * exception: it sends line styles that its own pipelines do not draw to the raster cache, and it
 * builds a frame with round joins from four corner caps and a batch of four lines. Positions stay
 * in user units, and the transform bound by usePipeline is applied later.
 */
#include "graphics/IFastBatches.h"
#include "graphics/metal/DrawDeviceImpl.h"
#include "graphics/metal/MetalFastBatches.h"

#include <cmath>

namespace Korvalune::Graphics::Metal {

namespace {

/// A line's texture coordinates run from 0 to this, and the shader takes whole numbers of them.
constexpr float kLineSteps = 100000;
// Three vertices with an x and a y each.
constexpr uint32 kFloatsPerTriangle = 6;

void setDashes(DrawDashedLineUniform& uniform, const LineStyle& style, float lineLength) {
    // A cap lengthens each painted piece at the cost of the gap after it.
    const float capLength = style.cap == LineStyle::kCapButt ? 0 : 2 * uniform.normalizedHalfPenWidth;
    double end = 0;
    for (const double length : style.dashes()) {
        // Even entries are painted and odd ones are gaps. With a capLength of 0.04, the dashes 10
        // and 5 on a length of 100 end at 0.14 and 0.15: the painted piece grows, the gap shrinks
        // and the pair keeps its length.
        end += static_cast<float>(length) / lineLength + (uniform.dashCount % 2 == 0 ? capLength : -capLength);
        uniform.dashLengths[uniform.dashCount++] = static_cast<float>(end);
    }
    uniform.totalDashLength = static_cast<float>(end);
    // An offset of 40 on a length of 100 with a pattern of 0.15 gives fmod(0.4, 0.3) = 0.1.
    // Without dashes end is 0 and fmod yields NaN, so the test leaves dashPhase at its default.
    if (const double phase = std::fmod(style.dashOffset / lineLength, 2 * end); std::isfinite(phase))
        uniform.dashPhase = static_cast<float>(phase);
}

} // namespace

ResultCode DrawDeviceImpl::drawLine(const VPoint<double>& start, const VPoint<double>& end) {
    return guardedOperation([&] {
        return inFrame([&] {
            const Float2 p0 = toFloat2(start);
            const Float2 p1 = toFloat2(end);
            const float length = std::hypot(p1.x - p0.x, p1.y - p0.y);
            // False for zero, subnormal, infinite and NaN lengths, so the division below stays
            // finite. A line without length draws nothing, whatever its cap.
            if (!std::isnormal(length))
                return;
            // For a line from 0, 0 to 10, 0 with a pen 4 wide, along is {2, 0} and across is {0,
            // 2}. With a cap the quad then runs from -2 to 12, and drawnLength is 14.
            const Float2 along = (p1 - p0) * (1 / length) * halfPenWidth();
            const Float2 across{-along.y, along.x};
            const bool capped = state.lineStyle.cap != LineStyle::kCapButt;
            const Float2 q0 = capped ? p0 - along : p0;
            const Float2 q1 = capped ? p1 + along : p1;
            const float drawnLength = std::hypot(q1.x - q0.x, q1.y - q0.y);

            // The widths and dashes are fractions of the drawn length, caps included, because the
            // texture coordinates span the whole quad. The start and end points are given in
            // pixels and without the caps, unlike the vertices, which stay in user units.
            DrawDashedLineUniform uniform{.color = toFloat4(state.penColor),
                                          .normalizedHalfPenWidth = halfPenWidth() / drawnLength,
                                          .textureCoordScale = 1 / kLineSteps,
                                          .startPoint = state.transform(p0) * scale,
                                          .endPoint = state.transform(p1) * scale,
                                          .penWidth = static_cast<float>(state.penWidth * scale)};
            if (state.lineStyle.cap == LineStyle::kCapRound)
                uniform.capCurveLength = uniform.normalizedHalfPenWidth / 2;
            setDashes(uniform, state.lineStyle, drawnLength);

            // The pattern of a horizontal line always starts at its left end.
            const float a = p0.y == p1.y && p0.x > p1.x ? kLineSteps : 0;
            // For a horizontal line drawn from right to left, a is 100000 and b is 0, which turns
            // the texture by half a turn. For other lines a is 0 and b is 100000.
            const float b = kLineSteps - a;
            const TexturedVertex vertices[] = {{q0 + across, {a, b}}, {q0 - across, {a, a}}, {q1 + across, {b, b}},
                                               {q1 + across, {b, b}}, {q1 - across, {b, a}}, {q0 - across, {a, a}}};
            usePipeline(state.antialias ? Pipeline::dashedLineAA : Pipeline::dashedLine);
            setVertexBytes(vertices, 0);
            setFragmentBytes(uniform);
            encoder->drawPrimitives(0, kQuadVertices);
        });
    });
}

ResultCode DrawDeviceImpl::drawRect(const VRect<double>& rect, DrawMode mode) {
    return guardedOperation([&] {
        return inFrame([&] {
            const LineStyle& style = state.lineStyle;
            const bool round = style.join == LineStyle::kJoinRound;
            // The pipelines here draw neither dashes nor bevel joins. Round joins are left to the
            // raster cache only at a scale of 1 without multisampling.
            if (style.dashCount != 0 || style.join == LineStyle::kJoinBevel ||
                (round && scale == 1 && !frameIsMultisampled)) {
                drawCachedCGTexture(context->rasterCache.drawRect(rect, mode, cgState()));
                return;
            }
            // The fill goes first so that the frame, whose inner half overlaps it, stays visible
            // in full.
            if (mode == kFill || mode == kFillAndFrame)
                fillRect(Corners::of(rect), state.brushColor);
            if (mode == kFrame || mode == kFillAndFrame)
                round ? frameRectWithRoundCorners(rect) : frameRect(rect);
        });
    });
}

void DrawDeviceImpl::fillRect(const Corners& rect, Color color) {
    const auto [first, second] = rect;
    const Float2 vertices[] = {second, {second.x, first.y}, first, second, first, {first.x, second.y}};
    usePipeline(Pipeline::colorFill);
    setVertexBytes(vertices, 0);
    setFragmentBytes(toFloat4(color));
    encoder->drawPrimitives(0, kQuadVertices);
}

void DrawDeviceImpl::frameRect(const VRect<double>& rect) {
    // The geometry takes index 0 and the rectangle's uniform index 1, so the per-frame record and
    // the transform move to 2 and 3. Changing one of these means changing the shader's indices
    // too.
    usePipeline(Pipeline::framedRect, 2, 3);
    encoder->setVertexBuffer(context->framedRectGeometry.get(), 0, 0);
    setVertexBytes(DrawFramedRectUniform{toFloat2(rect.x, rect.y),
                                         toFloat2(std::abs(rect.width), std::abs(rect.height)),
                                         {halfPenWidth(), halfPenWidth()}},
                   1);
    setFragmentBytes(toFloat4(state.penColor));
    encoder->drawIndexedPrimitives(RenderContext::kFramedRectIndexCount, context->framedRectIndices.get(), 0);
}

void DrawDeviceImpl::frameRectWithRoundCorners(const VRect<double>& rect) {
    // Both edges are floored to whole user units, not the size: an x of 0.5 with a width of 10
    // gives edges at 0 and 10.
    const auto [x0, y0] = toFloat2(std::floor(rect.x), std::floor(rect.y));
    const auto [x1, y1] = toFloat2(std::floor(rect.x + rect.width), std::floor(rect.y + rect.height));
    const float half = halfPenWidth();
    // One instance for each corner: its position, the direction pointing out of the rectangle, and
    // half the pen width.
    const LineCapVertexUniform corners[] = {
        {{x0, y0}, {-1, -1}, half}, {{x0, y1}, {-1, 1}, half}, {{x1, y1}, {1, 1}, half}, {{x1, y0}, {1, -1}, half}};
    usePipeline(Pipeline::lineCap, 1, 3);
    encoder->setVertexBuffer(context->lineCapGeometry.get(), 0, 0);
    setVertexBytes(corners, 2);
    setFragmentBytes(toFloat4(state.penColor));
    encoder->drawPrimitives(0, kQuadVertices, std::size(corners));

    const auto edges = createMetalFastLines(4, *context->device, half);
    // Each edge stops half a pen width short of its corners and leaves the ends to the caps.
    // Between corners at 0 and 10 with a pen 4 wide, the left edge runs from 2 to 8.
    edges->addLine({x0, y0 + half}, {x0, y1 - half});
    edges->addLine({x0 + half, y1}, {x1 - half, y1});
    edges->addLine({x1, y1 - half}, {x1, y0 + half});
    edges->addLine({x0 + half, y0}, {x1 - half, y0});
    // Sets its own pipeline and bindings, so it has to come after the caps have been drawn. It
    // passes through inFrame again, which is harmless as the encoder is still open.
    drawFastLines(edges.get());
}

ResultCode DrawDeviceImpl::clearRect(const VRect<double>& rect) {
    return guardedOperation([&] {
        return inFrame([&] {
            // A clear by load action would wipe the whole target. Drawing a quad limits it to rect
            // and lets the transform and scissor apply.
            usePipeline(Pipeline::clear);
            encodeQuad(Corners::of(rect), kWholeTexture);
        });
    });
}

ResultCode DrawDeviceImpl::fillMesh(const float* coordinates, uint32 count) {
    return guardedOperation([&] {
        // count is the number of floats, not of vertices: 12 floats are two triangles, and 10 are
        // refused because they would leave one unfinished.
        if (!coordinates || count == 0 || count % kFloatsPerTriangle != 0)
            return resultInvalidArgument;
        return inFrame([&] {
            usePipeline(Pipeline::colorFill);
            const size_t length = count * sizeof(float);
            // Small meshes go inline; with a limit of 4096 bytes that is up to 170 triangles of 24
            // bytes. Larger ones are copied into a buffer, so in both cases the caller may reuse
            // coordinates after the call.
            if (length <= MTLRenderCommandEncoder::kMaxInlineBytes)
                encoder->setVertexBytes(coordinates, length, 0);
            else
                encoder->setVertexBuffer(
                    context->device->newBufferWithBytes(coordinates, length, MTLResourceStorageModeShared).get(), 0, 0);
            setFragmentBytes(toFloat4(state.brushColor));
            encoder->drawPrimitives(0, count / 2);
        });
    });
}

IFastLines* DrawDeviceImpl::createFastLines(int32 capacity) {
    return guardedOperation([&] { return createMetalFastLines(capacity, *context->device, halfPenWidth()); }).detach();
}

IFastRects* DrawDeviceImpl::createFastRects(int32 capacity) {
    // Unlike lines, rectangles get no pen width here. drawFastRects reads it from the state when
    // it draws the frame.
    return guardedOperation([&] { return createMetalFastRects(capacity, *context->device); }).detach();
}

ResultCode DrawDeviceImpl::drawFastLines(IFastLines* lines) {
    return guardedOperation([&] {
        const auto batch = query<IMetalFastLines>(lines);
        if (!batch)
            return resultInvalidArgument;
        return inFrame([&] {
            usePipeline(Pipeline::fastLines);
            batch->bindVertices(encoder);
            setFragmentBytes(toFloat4(state.penColor));
            // The size_t factor makes the multiplication 64 bits wide before the count goes in.
            encoder->drawPrimitives(0, size_t{3} * batch->getTriangleCount());
        });
    });
}

ResultCode DrawDeviceImpl::drawFastRects(IFastRects* rects, DrawMode drawMode) {
    return guardedOperation([&] {
        const auto batch = query<IMetalFastRects>(rects);
        if (!batch)
            return resultInvalidArgument;
        return inFrame([&] {
            const auto draw = [&](Pipeline pipeline) {
                // One shared quad at index 0 is drawn once per rectangle in the batch, so the
                // per-frame record and the transform make room at 2 and 3.
                usePipeline(pipeline, 2, 3);
                encoder->setVertexBuffer(context->fastRectGeometry.get(), 0, 0);
                batch->bindVertices(encoder);
                encoder->drawPrimitives(0, kQuadVertices, batch->getRectCount());
            };
            if (drawMode & kFill) {
                // Bound arguments survive a change of pipeline in Metal, so the colour may be set
                // before draw chooses one. The fill comes before the frame, which then lies on
                // top.
                setFragmentBytes(toFloat4(state.brushColor));
                draw(Pipeline::fastRect);
            }
            if (drawMode & kFrame) {
                // The two stages get different widths: a pen of 3 is passed as 3 to the vertex
                // stage and as 6 to the fragment stage.
                const Float2 lineWidth = toFloat2(state.penWidth, state.penWidth);
                setVertexBytes(DrawFastFramedRectFragmentUniform{toFloat4(state.penColor), lineWidth}, 4);
                setFragmentBytes(DrawFastFramedRectFragmentUniform{toFloat4(state.penColor), lineWidth * 2});
                draw(Pipeline::fastRectFramed);
            }
        });
    });
}

} // namespace Korvalune::Graphics::Metal

/*
 * Paints shapes, gradients and text with Core Graphics into a scratch bitmap, uploads the painted
 * part as a texture and keeps it under a hash for later frames. The draw methods build a key and
 * two callbacks; rasterize looks the key up and, on a miss, measures, paints, trims, uploads and
 * clears. The scratch bitmap has the target's size and must be blank between pictures. Uploads
 * gather in one command buffer until commitUploads. An empty result means that there is nothing to
 * show or that a step failed.
 */
#include "graphics/metal/RasterCache.h"

#include "graphics/Conversions.h"
#include "graphics/quartz/BitmapInfo.h"
#include "graphics/quartz/ColorSpace.h"
#include "graphics/quartz/SavedGState.h"
#include "graphics/quartz/TextLine.h"
#include "platform/foundation/Guarded.h"

#include <cmath>
#include <string_view>

namespace Korvalune::Graphics::Metal {

namespace {

constexpr float kShareOfWorkingSet = 0.4f;
constexpr uint64 kMaxBudget = uint64{1} << 30;
/// Room for miter joins, in pixels.
constexpr double kPathMargin = 11;
/// Positions that differ by less than this part of a pixel share a picture.
constexpr double kPhasesPerPixel = 64;
/// What an entry counts for besides its texture, so that blank pictures are evicted too.
constexpr uint64 kNodeBytes = 256;

uint64 hashOf(const char16* text) {
    return std::hash<std::u16string_view>{}(text);
}

bool isFinite(const VRect<double>& rect) {
    return std::isfinite(rect.x) && std::isfinite(rect.y) && std::isfinite(rect.width) && std::isfinite(rect.height);
}

} // namespace

RasterCache::RasterCache(MTLDevice& device, MTLCommandQueue& queue)
    : device(device), queue(queue),
      budget(
          std::min(static_cast<uint64>(static_cast<float>(device.recommendedMaxWorkingSetSize()) * kShareOfWorkingSet),
                   kMaxBudget)) {}

RasterCache::Area RasterCache::Area::within(const CGDrawState& target) const {
    // An area outside the target comes out inverted: 200 to 300 on a target 100 pixels wide gives
    // left 200 and right 100. Callers test the result with isEmpty.
    return {std::max(left, 0.0), std::max(top, 0.0), std::min(right, static_cast<double>(target.pixelWidth)),
            std::min(bottom, static_cast<double>(target.pixelHeight))};
}

/// `measure` answers the area that the picture may cover and `paint` draws it, each under the applied state.
template <typename Measure, typename Paint>
RasterCache::Picture RasterCache::rasterize(Kind kind, PictureKey key, const VRect<double>& rect,
                                            const CGDrawState& state, Measure measure, Paint paint) {
    const VPoint<double> position = state.toPixels({rect.x, rect.y});
    // The position splits into a whole pixel, which merely moves the picture, and a phase from 0
    // to 63, which goes into the key. 10.25 becomes 656, so pixel 10 and phase 16. Rounding before
    // the split turns 9.999 into 640, pixel 10 and phase 0, where the reverse order would give
    // pixel 9 and phase 64.
    const VPoint<double> phases{std::round(position.x * kPhasesPerPixel), std::round(position.y * kPhasesPerPixel)};
    if (!isFinite(rect) || !std::isfinite(phases.x + phases.y))
        return std::nullopt;
    const double x = std::floor(phases.x / kPhasesPerPixel);
    const double y = std::floor(phases.y / kPhasesPerPixel);
    key.fold(static_cast<int>(kind), rect.width, rect.height, phases.x - x * kPhasesPerPixel,
             phases.y - y * kPhasesPerPixel, state.getHash(kind == Kind::text));

    const auto show = [&](Node& node) -> Picture {
        // Marking the node with this frame keeps evictUnused from removing it. Blank pictures are
        // marked too.
        node.lastUsed = frame;
        if (!node.texture)
            return std::nullopt;
        return RasterCacheEntry{node.texture.get(), {node.origin.x + x, node.origin.y + y}};
    };
    // One key may have several pictures, since one that met the target's edge was painted in part.
    // Suppose a picture 100 pixels wide was first drawn at 50 on a target of 100, which stored its
    // left half. At 20, pixels 20 to 100 are visible but the entry covers 20 to 70, so another is
    // painted.
    for (auto [match, end] = nodes.equal_range(key.value); match != end; ++match) {
        const Area visible = match->second.whole.moved(x, y).within(state);
        if (visible.isEmpty())
            return std::nullopt;
        if (match->second.drawn.moved(x, y).contains(visible))
            return show(match->second);
    }

    if (!ensureContext(state))
        return std::nullopt;
    CGContextRef context = scratch.get();
    Area whole;
    {
        // The applied state decides the extent, so it is in force while measuring. It is undone
        // afterwards, because the clip below is set without it.
        const SavedGState saved{context};
        state.applyTo(context);
        whole = measure(context);
    }
    // Halves round upwards for negative values too: -2.5 becomes -2, where std::round gives -3.
    // Moving an area by whole pixels therefore keeps its size.
    whole = {std::floor(whole.left + 0.5), std::floor(whole.top + 0.5), std::floor(whole.right + 0.5),
             std::floor(whole.bottom + 0.5)};
    const Area drawn = whole.within(state);
    if (drawn.isEmpty())
        return std::nullopt;
    {
        // The clip keeps the paint inside what is cleared afterwards.
        const SavedGState saved{context};
        // Areas count rows from the top, this rectangle from the bottom: with 100 rows, an area
        // from 10 to 30 is clipped at y 70 with height 20.
        CGContextClipToRect(context, CGRectMake(drawn.left, static_cast<double>(state.pixelHeight) - drawn.bottom,
                                                drawn.right - drawn.left, drawn.bottom - drawn.top));
        state.applyTo(context);
        paint(context);
        CGContextFlush(context);
    }
    // Painted pixels all lie within the trimmed area, so clearing that area blanks the bitmap for
    // the next picture, even after a failed upload. The upload reads the bitmap and has to come
    // before the clear.
    const Area content = trimToContent(drawn);
    auto texture = content.isEmpty() ? nullptr : guarded([&] { return uploadRegion(content); });
    clear(content);
    // A failed upload leaves no entry, so the next call tries again. A blank picture does get one,
    // with a null texture, and is not painted again while the entry lasts.
    if (!texture && !content.isEmpty())
        return std::nullopt;

    const uint64 size = kNodeBytes + (texture ? texture->allocatedSize() : 0);
    // Areas and origin are stored relative to the pixel (x, y). Content that starts at 12 for x =
    // 10 has origin 2, and shown again for x = 40 it lands at 42.
    Node& node = nodes
                     .emplace(key.value, Node{std::move(texture),
                                              {content.left - x, content.top - y},
                                              whole.moved(-x, -y),
                                              drawn.moved(-x, -y),
                                              frame})
                     ->second;
    totalBytes += size;
    const Picture picture = show(node);
    // The new node bears the current frame, so eviction spares it and whatever else this frame has
    // used. The total may thus stay above the budget.
    if (totalBytes > budget)
        evictUnused(node.lastUsed);
    return picture;
}

template <typename AddShape>
RasterCache::Picture RasterCache::rasterizeShape(Kind kind, PictureKey key, const VRect<double>& rect,
                                                 DrawMode drawMode, const CGDrawState& state, AddShape addShape) {
    // Measuring uses the path up, so addShape runs a second time for the paint.
    const auto measure = [&](CGContextRef context) {
        addShape(context);
        return measurePath(kind == Kind::path ? kPathMargin : 0, state);
    };
    return rasterize(kind, key.fold(drawMode), rect, state, measure, [&](CGContextRef context) {
        addShape(context);
        CGContextDrawPath(context, toPathDrawingMode(drawMode));
    });
}

RasterCache::Picture RasterCache::drawRect(const VRect<double>& rect, DrawMode drawMode, const CGDrawState& state) {
    return rasterizeShape(Kind::rectangle, {}, rect, drawMode, state,
                          [&](CGContextRef context) { CGContextAddRect(context, toCG(rect)); });
}

RasterCache::Picture RasterCache::drawEllipse(const VRect<double>& rect, DrawMode drawMode, const CGDrawState& state) {
    return rasterizeShape(Kind::ellipse, {}, rect, drawMode, state,
                          [&](CGContextRef context) { CGContextAddEllipseInRect(context, toCG(rect)); });
}

RasterCache::Picture RasterCache::drawPath(IQuartzGraphicsPath& path, const VTransform<double>* matrix,
                                           DrawMode drawMode, const CGDrawState& state) {
    const VTransform<double> placement = matrix ? *matrix : VTransform<double>{};
    VRect<double> bounds = fromCG(CGPathGetBoundingBox(path.getCGPath()));
    // The transformed corner of the bounds serves as the position. An empty path has bounds with
    // an infinite origin, which rasterize turns away.
    const VPoint<double> origin = placement({bounds.x, bounds.y});
    return rasterizeShape(Kind::path, PictureKey{}.fold(path.getHash(), placement),
                          {origin.x, origin.y, bounds.width, bounds.height}, drawMode, state,
                          [&](CGContextRef context) {
                              // Points are transformed as they are added, so the pen does not see the matrix.
                              const SavedGState saved{context};
                              // The current path is not part of the saved state, so it remains
                              // when the matrix is taken back.
                              CGContextConcatCTM(context, toCG(placement));
                              CGContextAddPath(context, path.getCGPath());
                          });
}

RasterCache::Picture RasterCache::drawGradient(IQuartzGraphicsPath& path, const GradientPaint& paint, DrawMode drawMode,
                                               const CGDrawState& state) {
    const VRect<double> bounds = fromCG(CGPathGetBoundingBox(path.getCGPath()));
    const VTransform<double> placement = paint.matrix ? *paint.matrix : VTransform<double>{};
    // Makes the gradient's points relative to the shape's corner for the key. Without a matrix,
    // bounds at 100 and a start at 110 give 10, and so do 150 and 160.
    const VTransform<double> fromShape = VTransform<double>{1, 0, 0, 1, -bounds.x, -bounds.y} * placement;
    PictureKey key;
    key.fold(path.getHash(), paint.gradient.getHash(), placement, fromShape(paint.start), fromShape(paint.end),
             paint.endRadius.value_or(0), paint.opacity, drawMode);

    const auto addShape = [&](CGContextRef context) {
        CGContextAddPath(context, path.getCGPath());
        // The stroke's outline becomes the path, so that the clip below can confine the gradient
        // to it.
        if (drawMode & kFrame)
            CGContextReplacePathWithStrokedPath(context);
    };
    const auto measure = [&](CGContextRef context) {
        addShape(context);
        return measurePath(0, state);
    };
    return rasterize(paint.endRadius ? Kind::radialGradient : Kind::linearGradient, key, bounds, state, measure,
                     [&](CGContextRef context) {
                         constexpr CGGradientDrawingOptions extend =
                             kCGGradientDrawsBeforeStartLocation | kCGGradientDrawsAfterEndLocation;
                         addShape(context);
                         // The path is already placed, so the matrix affects the gradient and not
                         // the shape.
                         CGContextConcatCTM(context, toCG(placement));
                         (drawMode & kEvenOdd ? CGContextEOClip : CGContextClip)(context);
                         CGContextSetAlpha(context, paint.opacity);
                         if (paint.endRadius)
                             CGContextDrawRadialGradient(context, paint.gradient.getCGGradient(), toCG(paint.start), 0,
                                                         toCG(paint.end), *paint.endRadius, extend);
                         else
                             CGContextDrawLinearGradient(context, paint.gradient.getCGGradient(), toCG(paint.start),
                                                         toCG(paint.end), extend);
                     });
}

RasterCache::Picture RasterCache::drawText(const char16* text, const VRect<double>& rect, IFontFace& font, Color color,
                                           TextAlignment alignment, const CGDrawState& state) {
    IFontDescription* family = font.getDescription();
    if (*text == 0 || !family || !family->getName())
        return std::nullopt;
    PictureKey key;
    key.fold(alignment, font.getStyle(), color, font.getSize(), hashOf(family->getName()), hashOf(text));

    // The line and its baseline are set by measure and read by paint. A stored picture that serves
    // spares both calls, so no text is laid out for it.
    IPtr<const CTLine> line;
    VPoint<double> baseline;
    const auto measure = [&](CGContextRef context) {
        withLine(text, &font, createCGColor(getDefaultColorSpace(), color).get(),
                 [&](CTLineRef made, ICoreTextFont&) { line = share(made); });
        // An empty area ends rasterize before paint, which can therefore count on a line.
        if (!line)
            return Area{};
        baseline = {alignedStart(line.get(), rect, alignment), alignedBaseline(font, rect, alignment)};
        const auto [x, y, width, height] =
            fromCG(CTLineGetBoundsWithOptions(line.get(), kCTLineBoundsUseGlyphPathBounds));
        // Glyph bounds run upwards from the baseline, while y grows downwards here. A baseline at
        // 50 with y = -3 and height 12 gives a rectangle from 41 to 53.
        const CGRect ink = CGContextConvertRectToDeviceSpace(
            context, CGRectMake(baseline.x + x, baseline.y - y - height, width, height));
        return around(ink, state.scale * font.getSize() / 2);
    };
    return rasterize(Kind::text, key, rect, state, measure, [&](CGContextRef context) {
        // The text matrix is not part of the saved graphics state, so each paint sets it.
        CGContextSetTextMatrix(context, kUprightText);
        CGContextSetShouldSmoothFonts(context, true);
        CGContextSetShouldAntialias(context, true);
        CGContextSetTextPosition(context, baseline.x, baseline.y);
        CTLineDraw(line.get(), context);
    });
}

bool RasterCache::ensureContext(const CGDrawState& target) {
    // The bitmap is kept until the target's size changes. A failed creation leaves it null, so the
    // next call tries again. Rows have no padding, which pixelAt relies on.
    if (!scratch || scratchSize.width != target.pixelWidth || scratchSize.height != target.pixelHeight) {
        scratchSize = {target.pixelWidth, target.pixelHeight};
        scratch = adopt(CGBitmapContextCreate(nullptr, scratchSize.width, scratchSize.height, 8,
                                              scratchSize.width * sizeof(uint32), getDefaultColorSpace(),
                                              toBitmapInfo(kBGRA, true)));
    }
    return scratch != nullptr;
}

RasterCache::Area RasterCache::around(const CGRect& pixels, double margin) {
    const double grown = std::max(margin, 0.0);
    return {CGRectGetMinX(pixels) - grown, CGRectGetMinY(pixels) - grown, CGRectGetMaxX(pixels) + grown,
            CGRectGetMaxY(pixels) + grown};
}

/// The pixels that the current path may cover when it is painted. The path is used up.
RasterCache::Area RasterCache::measurePath(double margin, const CGDrawState& state) const {
    const CGRect bounds = CGContextGetPathBoundingBox(scratch.get());
    CGContextBeginPath(scratch.get());
    if (!isFinite(fromCG(bounds)))
        return {};
    // A flipped axis makes a converted size negative, hence the absolute values below. An
    // inflation of 4 at scale 2 is 8 pixels, of which 4 lie on each side of the path.
    const CGSize pen =
        CGContextConvertSizeToDeviceSpace(scratch.get(), {state.getStrokeInflation(), state.getStrokeInflation()});
    // Half a pixel at least, so that rounding keeps an antialiased edge.
    const double reach = std::max({0.5, std::abs(pen.width) / 2, std::abs(pen.height) / 2});
    return around(CGContextConvertRectToDeviceSpace(scratch.get(), bounds), margin + reach);
}

// Coordinates must not be negative, which holds for areas clipped by within. An x equal to the
// width gives the end of a row.
uint32* RasterCache::pixelAt(double x, double y) const {
    return static_cast<uint32*>(CGBitmapContextGetData(scratch.get())) + static_cast<size_t>(y) * scratchSize.width +
           static_cast<size_t>(x);
}

RasterCache::Area RasterCache::trimToContent(const Area& area) const {
    const auto isSet = [](uint32 pixel) { return pixel != 0; };
    // Starting inverted lets the first painted row set all four sides and leaves a blank area
    // empty.
    Area content{area.right, area.bottom, area.left, area.top};
    for (double y = area.top; y < area.bottom; ++y) {
        const std::span row{pixelAt(area.left, y), pixelAt(area.right, y)};
        const auto first = std::ranges::find_if(row, isSet);
        if (first == row.end())
            continue;
        // In a row from 0 to 10 with pixels 3 and 6 painted, the search from the left stops at 3
        // and the one from the right passes 3 pixels, which gives 3 to 7.
        content = {
            std::min(content.left, area.left + static_cast<double>(first - row.begin())), std::min(content.top, y),
            std::max(content.right,
                     area.right - static_cast<double>(std::find_if(row.rbegin(), row.rend(), isSet) - row.rbegin())),
            y + 1};
    }
    return content;
}

void RasterCache::clear(const Area& area) const {
    for (double y = area.top; y < area.bottom; ++y)
        std::fill(pixelAt(area.left, y), pixelAt(area.right, y), 0);
}

IPtr<MTLTexture> RasterCache::uploadRegion(const Area& area) {
    if (!uploads) {
        uploads = queue.commandBuffer();
        if (!uploads)
            return nullptr;
        uploads->setLabel("CG Blit uploads cmd buf");
        uploadEncoder = uploads->blitCommandEncoder();
        uploadEncoder->setLabel("CG Blit upload encoder");
    }
    const MTLRegion region{{},
                           {static_cast<size_t>(area.right - area.left), static_cast<size_t>(area.bottom - area.top)}};
    MTLTextureDescriptor descriptor{.width = region.size.width, .height = region.size.height};
    // The CPU cannot write to private storage, so the pixels go through a staging texture. Their
    // row length is that of the whole bitmap, since the region is cut out of it.
    const auto staging = device.newTextureWithDescriptor(descriptor);
    descriptor.storageMode = MTLStorageModePrivate;
    auto texture = device.newTextureWithDescriptor(descriptor);
    if (!staging || !texture ||
        !staging->replaceRegion(region, pixelAt(area.left, area.top), scratchSize.width * sizeof(uint32)))
        return nullptr;
    uploadEncoder->copyFromTexture(staging.get(), region, texture.get(), {});
    return texture;
}

void RasterCache::commitUploads() {
    if (const auto open = std::exchange(uploads, nullptr))
        open->commit();
}

void RasterCache::evictUnused(uint64 currentFrame) {
    std::vector<IPtr<MTLTexture>> evicted;
    std::erase_if(nodes, [&](const auto& item) {
        const Node& node = item.second;
        if (node.lastUsed >= currentFrame)
            return false;
        evicted.push_back(node.texture);
        // This must equal what rasterize added for the node, or the total drifts away from the
        // stored pictures.
        totalBytes -= kNodeBytes + (node.texture ? node.texture->allocatedSize() : 0);
        return true;
    });
    // The handler's end releases them, off the drawing thread.
    if (uploads)
        uploads->addCompletedHandler([evicted = std::move(evicted)] {});
}

} // namespace Korvalune::Graphics::Metal

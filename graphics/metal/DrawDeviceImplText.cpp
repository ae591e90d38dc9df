/*
 * Draws a string either as a picture from the raster cache or as a mesh of glyphs textured from a
 * font atlas, and measures strings. drawString checks its arguments and an open frame, then
 * encodeString picks the way: small upright text goes to the cache, and so does text that the font
 * or the atlas cannot serve. Meshes are kept in the shared context under a key of characters,
 * family, style and size, so repeated text skips the glyph checks. Position and colour are not in
 * the key and are bound with each draw. Measuring needs no frame.
 */
#include "graphics/metal/DrawDeviceImpl.h"
#include "graphics/metal/FontAtlasManager.h"
#include "graphics/quartz/TextLine.h"

#include <cmath>
#include <limits>
#include <string_view>

namespace Korvalune::Graphics::Metal {

namespace {

/// Text from this many device pixels upwards is drawn from the atlas, and so is any text under a rotation or skew.
constexpr float kSmallestFieldText = 24;
// The largest b or c of the transform that still counts as neither rotated nor skewed.
constexpr float kUprightTerm = 1e-5f;
/// Added to a text's width when it is aligned, for the antialiased edge.
constexpr double kTextSlack = 0.5;
constexpr double kCentreNudge = 0.25;

// Clamps before truncating, so the result fits an int32: 12.7 gives 12 and 1e12 gives 2147483647.
// Infinity and NaN give 0.
double truncatedTo32Bits(double value) {
    constexpr double kLimit = std::numeric_limits<int32>::max();
    return std::isfinite(value) ? std::trunc(std::clamp(value, -kLimit, kLimit)) : 0;
}

} // namespace

ResultCode DrawDeviceImpl::drawString(const char16* string, const VRect<double>& rect, IFontFace* font, Color color,
                                      TextAlignment alignment) {
    if (!string || !font)
        return resultInvalidArgument;
    // Does not use inFrame, which would drop the result of encodeString. Without a frame the text
    // is skipped and the call succeeds.
    return guardedOperation([&] { return encoder ? encodeString(string, rect, *font, color, alignment) : resultOk; });
}

ResultCode DrawDeviceImpl::encodeString(const char16* string, const VRect<double>& rect, IFontFace& font, Color color,
                                        TextAlignment alignment) {
    const auto byCoreGraphics = [&] {
        drawCachedCGTexture(context->rasterCache.drawText(string, rect, font, color, alignment, cgState()));
        return resultOk;
    };
    // Both ways key what they keep by the family's name, so a face without one cannot be drawn.
    IFontDescription* family = font.getDescription();
    if (!family || !family->getName())
        return resultInvalidArgument;
    const double size = font.getSize();
    const bool upright = std::abs(state.transform.b) < kUprightTerm && std::abs(state.transform.c) < kUprightTerm;
    // Size 11 at a scale of 2 is 22 pixels and goes to CoreGraphics; size 12 is 24 and goes to the
    // atlas. Scaling inside the transform is not counted.
    if (static_cast<float>(size * scale) < kSmallestFieldText && upright)
        return byCoreGraphics();

    const auto coreText = query<ICoreTextFont>(&font);
    if (!coreText)
        return resultInvalidArgument;
    const std::u16string_view characters{string};
    // The string refers to the caller's characters without copying them, and kCFAllocatorNull
    // keeps CoreFoundation from freeing them. It must therefore not be kept beyond this call.
    const auto text = [&] {
        return adopt(CFStringCreateWithCharactersNoCopy(kCFAllocatorDefault, characters.data(), std::ssize(characters),
                                                        kCFAllocatorNull));
    };
    const TextMeshKey key = makeTextMeshKey(characters, family->getName(), font.getStyle(), size);
    // A mesh is only made of a text whose glyphs the family and style have, upright, so a cached one needs no check.
    TextMesh* mesh = context->findTextMesh(key);
    if (!mesh) {
        CTFontRef ctFont = coreText->getCTFont();
        const CGAffineTransform matrix = CTFontGetMatrix(ctFont);
        std::vector<CGGlyph> glyphs(characters.size());
        // A sheared font matrix, or any character for which the font has no glyph, sends the whole
        // text to CoreGraphics. No mesh is stored then, so the check runs again next time.
        if (matrix.c != 0 ||
            !CTFontGetGlyphsForCharacters(ctFont, characters.data(), glyphs.data(), std::ssize(characters)))
            return byCoreGraphics();
        FontAtlasManager* atlas = getFontAtlas(font, static_cast<uint32>(scale), &matrix, *context->device);
        const auto made = text();
        if (!atlas || !made)
            return byCoreGraphics();
        // At least one font size of width per UTF-16 unit, so a narrow rect does not limit the
        // line: 10 characters at size 30 get 300 even in a rect 120 wide.
        const CGRect layout{
            {0, 0},
            {std::max(rect.width, truncatedTo32Bits(size * static_cast<double>(characters.size()))), rect.height}};
        mesh = context->getTextMesh(key, [&] {
            return TextMesh::make(made.get(), layout, *atlas, size, *context->device, scale, context->textBuffer);
        });
        // Too long a line, or a glyph for which the atlas has no room.
        if (!mesh)
            return byCoreGraphics();
    }

    uint64 vertexBytes = 0, vertexOffset = 0, indexBytes = 0, indexOffset = 0;
    MTLBuffer* vertices = mesh->getVertexBuffer(context->frameCounter, vertexBytes, vertexOffset);
    MTLBuffer* indices = mesh->getIndexBuffer(indexBytes, indexOffset);
    if (!vertices || !indices)
        return resultFalse;
    // Passed as a callback, so the Core Text line is built only if the mesh asks for it.
    const std::optional<double> lineWidth = mesh->getLineWidth(size, [&]() -> std::optional<double> {
        const auto made = text();
        const auto line = made ? adopt(coreText->createLine(made.get(), nullptr)) : nullptr;
        if (!line)
            return std::nullopt;
        return CTLineGetTypographicBounds(line.get(), nullptr, nullptr, nullptr);
    });
    if (!lineWidth)
        return resultInternalError;
    FontAtlasManager& atlas = *mesh->getAtlas();

    double x = rect.x;
    if (alignment & kRight)
        x = rect.x + rect.width - (*lineWidth + kTextSlack);
    else if (!(alignment & kLeft))
        x = rect.x + (rect.width - (*lineWidth + kTextSlack)) * 0.5;
    // y is the baseline. It stays at the bottom edge of rect if the font gives no metrics.
    double y = rect.y + rect.height;
    if (FontMetrics metrics; font.getMetrics(metrics) == resultOk) {
        if (alignment & kTop) {
            y = rect.y + metrics.ascent;
        } else if (alignment & kBottom) {
            y = rect.y + rect.height - metrics.descent;
        } else {
            // An ascent of 20 and a descent of 6 in a height of 41 give 20 + 7.5 = 27.5. Above a
            // scale of 1 the nudge makes that 27.75, which rounds to 28; fractions from 0.25
            // upwards thus go up.
            double offset = metrics.ascent + (rect.height - (metrics.ascent + metrics.descent)) * 0.5;
            if (scale > 1)
                offset = std::round(offset + kCentreNudge);
            y = rect.y + offset;
        }
    }
    // At a scale of 1 the baseline is put on a whole pixel for all alignments, leaning upwards:
    // 27.5 becomes 27, and 27.2 becomes 26.
    if (scale == 1)
        y = std::floor(y - kCentreNudge);
    const Float2 origin = toFloat2(std::round(x), y);

    usePipeline(Pipeline::text, 1, 3);
    encoder->setVertexBuffer(vertices, vertexOffset, 0);
    setVertexBytes(origin, 2);
    encoder->setFragmentTexture(atlas.getTexture().get(), 0);
    setFragmentBytes(toFloat4(color));
    encoder->setFragmentSamplerState(context->clampToZeroSampler.get());
    // The indices are 16 bits wide, so 12 bytes of them make 6 indices, or two triangles.
    encoder->drawIndexedPrimitives(indexBytes / sizeof(uint16), indices, indexOffset);

    // fillRect switches to another pipeline, so the underline has to follow the glyphs' draw call.
    // It starts from the same rounded origin and so keeps in line with the text.
    if (font.getStyle() & kUnderline) {
        Corners bar;
        mesh->getUnderline(bar.first, bar.second, atlas, origin, scale, static_cast<float>(size));
        fillRect(bar, color);
    }
    return resultOk;
}

ResultCode DrawDeviceImpl::getFontMetrics(IFontFace*, FontMetrics&) {
    // Metrics come from the font itself, which is where encodeString asks for them.
    return resultNotImplemented;
}

ResultCode DrawDeviceImpl::getStringWidth(IFontFace* font, const char16* string, double& width) {
    return guardedOperation([&] { return measureWidth(font, string, width); });
}

ResultCode DrawDeviceImpl::getStringBounds(IFontFace* font, const char16* string, VRect<double>& bounds) {
    return guardedOperation([&] { return measureBounds(font, string, bounds); });
}

} // namespace Korvalune::Graphics::Metal

/*
 * Turns one line of text into textured quads and stores them in buffers shared by many meshes.
 * CoreText lays out and shortens the line, the atlas supplies each glyph's place in its texture,
 * and the finished vertices and indices are appended to the shared pair. A mesh is all or nothing:
 * one glyph that cannot be had means no mesh. A full pair is replaced, not overwritten, and the
 * owner is told so that it can forget meshes in the old one.
 */
#include "graphics/metal/TextMesh.h"

#include "platform/text/CTLine.h"
#include "platform/text/NSFont.h"

#include <cmath>
#include <cstring>
#include <limits>

namespace Korvalune::Graphics::Metal {

namespace {

constexpr size_t kVerticesPerGlyph = 4;
constexpr size_t kIndicesPerGlyph = 6;
/// Quads narrower than a pixel are widened by this much on each side, three times at small scales.
constexpr float kWidening = 0.025f;
constexpr float kSnappingScale = 1.1f;
/// Quads still narrower than this after widening reach a quarter pixel further before they are snapped.
constexpr float kThinQuad = 0.51f;
constexpr float kThinQuadReach = 0.25f;
constexpr CGAffineTransform kMirrored{1, 0, 0, -1, 0, 0};
constexpr UniChar kEllipsis = 0x2026;

// Drops the fraction, so 12.7 gives 12. The clamp and the finite check come first because
// converting a value out of range to an integer is undefined.
int32 truncatedSize(double size) {
    constexpr double kLimit = std::numeric_limits<int32>::max();
    return std::isfinite(size) ? static_cast<int32>(std::clamp(size, -kLimit, kLimit)) : 0;
}

IPtr<CFDictionary> attributesWith(CTFontRef font) {
    auto attributes = adopt(CFDictionaryCreateMutable(kCFAllocatorDefault, 1));
    if (!attributes || !CFDictionarySetValue(attributes.get(), NSFontAttributeName, font))
        return nullptr;
    return attributes;
}

IPtr<const CTLine> makeLine(CFStringRef text, CFDictionaryRef attributes) {
    const auto string = adopt(CFAttributedStringCreate(kCFAllocatorDefault, text, attributes));
    return adopt(CTLineCreateWithAttributedString(string.get()));
}

// CoreText substitutes another font for characters that the requested one lacks, and glyph numbers
// mean nothing outside their own font. Names are compared because the run may hold a different
// font object for the same font.
bool isOfFont(CTRunRef run, CTFontRef font) {
    const auto used = static_cast<CTFontRef>(CFDictionaryGetValue(CTRunGetAttributes(run), kCTFontAttributeName));
    return used && CFStringCompare(NSFont::fromCTFont(used)->fontName(), NSFont::fromCTFont(font)->fontName(), 0) ==
                       kCFCompareEqualTo;
}

} // namespace

SharedBuffer::SharedBuffer(MTLDevice& device, std::function<void()> wrapCallback)
    : device(device), wrapCallback(std::move(wrapCallback)) {}

// Both buffers are made before either is replaced, so a failure leaves the old pair and its
// offsets usable. The first pair is not a wrap. The callback comes last, when the new pair is in
// place and still empty.
bool SharedBuffer::startBuffers() {
    auto vertices = device.newBufferWithLength(kVertexBytes, MTLResourceStorageModeManaged);
    auto indices = device.newBufferWithLength(kIndexBytes, MTLResourceStorageModeManaged);
    if (!vertices || !indices)
        return false;
    const bool wrapping = vertexBuffer != nullptr;
    vertexBuffer = std::move(vertices);
    indexBuffer = std::move(indices);
    vertexWriteOffset = indexWriteOffset = 0;
    if (wrapping) {
        ++totalWraps;
        wrapCallback();
    }
    return true;
}

std::optional<SharedBuffer::Placement> SharedBuffer::write(std::span<const TextVertex> vertices,
                                                           std::span<const uint16> indices) {
    const size_t vertexBytes = vertices.size_bytes();
    const size_t indexBytes = indices.size_bytes();
    // Would not fit even an empty pair, so it is refused before the current one is given up.
    if (vertexBytes > kVertexBytes || indexBytes > kIndexBytes)
        return std::nullopt;
    // One full buffer replaces both, since a mesh lies in a single pair: with 100 index bytes left
    // and 120 needed, the vertices start again at 0 too.
    if (!vertexBuffer || vertexWriteOffset + vertexBytes > vertexBuffer->allocatedSize() ||
        indexWriteOffset + indexBytes > indexBuffer->allocatedSize()) {
        if (!startBuffers())
            return std::nullopt;
    }
    const Placement placement{vertexBuffer.get(), vertexWriteOffset, indexBuffer.get(), indexWriteOffset};
    std::memcpy(static_cast<std::byte*>(vertexBuffer->contents()) + vertexWriteOffset, vertices.data(), vertexBytes);
    // Managed storage keeps a separate copy for the GPU, which sees the new bytes only after this
    // call.
    vertexBuffer->didModifyRange(vertexWriteOffset, vertexBytes);
    std::memcpy(static_cast<std::byte*>(indexBuffer->contents()) + indexWriteOffset, indices.data(), indexBytes);
    indexBuffer->didModifyRange(indexWriteOffset, indexBytes);
    vertexWriteOffset += vertexBytes;
    indexWriteOffset += indexBytes;
    ++meshCount;
    ++totalMeshes;
    return placement;
}

TextMeshKey makeTextMeshKey(std::u16string_view text, std::u16string_view family, FontStyle style, double size) {
    TextMeshKey key{std::u16string{text}, style, truncatedSize(size)};
    // No drawn text holds a NUL.
    key.text.push_back(u'\0');
    key.text.append(family);
    return key;
}

// Style 1 with size 12 and style 0 with size 13 both mix in 13; such a clash costs time only, as
// the map still compares whole keys.
size_t TextMeshKeyHash::operator()(const TextMeshKey& key) const {
    return std::hash<std::u16string>{}(key.text) ^ uint64 { key.style } ^ static_cast<uint64>(int64{key.size});
}

// Keeps thin glyphs visible. At scale 1, edges 10.3 and 10.4 widen to 10.225 and 10.475, which
// would both round to 10; the extra reach makes them 9.975 and 10.725, so they snap to 10 and 11.
// From kSnappingScale upwards, edges are widened at most once and never rounded.
std::pair<float, float> placeQuadEdges(float left, float right, float scale) {
    const auto widenWhenNarrow = [&] {
        if (std::abs(left - right) < 1.0f) {
            left -= kWidening;
            right += kWidening;
        }
    };
    widenWhenNarrow();
    if (scale >= kSnappingScale)
        return {left, right};
    widenWhenNarrow();
    widenWhenNarrow();
    if (std::abs(left - right) < kThinQuad)
        return {std::round(left - kThinQuadReach), std::round(right + kThinQuadReach)};
    return {std::round(left), std::round(right)};
}

std::optional<TextMesh> TextMesh::make(CFStringRef text, const CGRect& rect, FontAtlasManager& atlas, double size,
                                       MTLDevice& device, float scale, SharedBuffer& buffer) {
    const auto font = NSFont::fontWithName(NSFont::fromCTFont(atlas.getLayoutFont())->fontName(), size);
    const auto attributes = font ? attributesWith(font->asCTFont()) : nullptr;
    auto line = attributes ? makeLine(text, attributes.get()) : nullptr;
    if (!line)
        return std::nullopt;
    const auto ellipsis = adopt(CFStringCreateWithCharacters(kCFAllocatorDefault, &kEllipsis, 1));
    const auto token = makeLine(ellipsis.get(), attributes.get());
    // The line may overrun the rectangle by one font size before it is cut: at width 100 and size
    // 12, by up to 112. CoreText answers null when the ellipsis itself does not fit, and then the
    // full line stays.
    if (auto truncated =
            adopt(CTLineCreateTruncatedLine(line.get(), rect.size.width + size, kCTLineTruncationEnd, token.get())))
        line = std::move(truncated);
    const auto count = static_cast<size_t>(CTLineGetGlyphCount(line.get()));
    // Indices have 16 bits and a glyph takes four vertices, so kMaxGlyphs must not exceed 16384,
    // or the casts below would wrap round.
    if (count > kMaxGlyphs)
        return std::nullopt;

    TextMesh mesh;
    mesh.rect = rect;
    mesh.atlas = &atlas;
    std::vector<TextVertex> vertices;
    std::vector<uint16> indices;
    vertices.reserve(count * kVerticesPerGlyph);
    indices.reserve(count * kIndicesPerGlyph);
    const CFArrayRef runs = CTLineGetGlyphRuns(line.get());
    for (CFIndex r = 0; r < CFArrayGetCount(runs); ++r) {
        const auto run = static_cast<CTRunRef>(CFArrayGetValueAtIndex(runs, r));
        if (!isOfFont(run, font->asCTFont()))
            return std::nullopt;
        std::vector<CGGlyph> glyphs(static_cast<size_t>(CTRunGetGlyphCount(run)));
        CTRunGetGlyphs(run, {0, 0}, glyphs.data());
        for (size_t g = 0; g < glyphs.size(); ++g) {
            const auto record = atlas.getGlyph(glyphs[g], device);
            if (!record)
                return std::nullopt;
            // CoreText counts y upwards from the baseline and the quads count downwards. A glyph
            // from -3 to 9 becomes -9 to 3, so the smaller y is its top.
            const CGRect bounds =
                CGRectApplyAffineTransform(CTRunGetImageBounds(run, nullptr, {static_cast<CFIndex>(g), 1}), kMirrored);
            const auto [left, right] = placeQuadEdges(static_cast<float>(CGRectGetMinX(bounds)),
                                                      static_cast<float>(CGRectGetMaxX(bounds)), scale);
            const auto top = static_cast<float>(CGRectGetMinY(bounds));
            const auto bottom = static_cast<float>(CGRectGetMaxY(bounds));
            mesh.width = right;

            const auto first = static_cast<uint16>(vertices.size());
            // Added to the vertex's own v, the second number gives 2 along the bottom and 0 along
            // the top, wherever the glyph lies in the atlas.
            const Float2 lowerSide{1.0f, 2.0f - record->vMax};
            const Float2 upperSide{2.0f, -record->vMin};
            vertices.insert(vertices.end(),
                            {{{left, bottom}, {record->uMin, record->vMax}, lowerSide, record->slice},
                             {{left, top}, {record->uMin, record->vMin}, upperSide, record->slice},
                             {{right, top}, {record->uMax, record->vMin}, upperSide, record->slice},
                             {{right, bottom}, {record->uMax, record->vMax}, lowerSide, record->slice}});
            indices.insert(indices.end(), {first, static_cast<uint16>(first + 1), static_cast<uint16>(first + 2),
                                           static_cast<uint16>(first + 2), static_cast<uint16>(first + 3), first});
        }
    }
    // A line without glyphs is a success, unlike nullopt, so getTextMesh caches it and does not
    // lay it out again.
    if (vertices.empty())
        return mesh;
    const auto placement = buffer.write(vertices, indices);
    if (!placement)
        return std::nullopt;
    mesh.vertexBuffer = placement->vertexBuffer;
    mesh.vertexOffset = placement->vertexOffset;
    mesh.vertexBytes = vertices.size() * sizeof(TextVertex);
    mesh.indexBuffer = placement->indexBuffer;
    mesh.indexOffset = placement->indexOffset;
    mesh.indexBytes = indices.size() * sizeof(uint16);
    return mesh;
}

// Marks the mesh as used, which getIndexBuffer does not; a draw that skipped this call would let
// the mesh age and be trimmed.
MTLBuffer* TextMesh::getVertexBuffer(uint64 currentFrame, uint64& bytes, uint64& offset) {
    lastUsedFrame = currentFrame;
    bytes = vertexBytes;
    offset = vertexOffset;
    return vertexBuffer;
}

MTLBuffer* TextMesh::getIndexBuffer(uint64& bytes, uint64& offset) const {
    bytes = indexBytes;
    offset = indexOffset;
    return indexBuffer;
}

void TextMesh::getUnderline(Float2& start, Float2& end, const FontAtlasManager& atlas, Float2 origin, float scale,
                            float size) const {
    // Atlas metrics are for the fitted size. With fitted size 64 and text size 16 the factor is
    // 0.25, so a thickness of 4 becomes 1 and a position of -8 lies 2 below the baseline. The line
    // is never thinner than 1 / scale, one pixel.
    const float toText = size / atlas.getFittedSize();
    const float thickness = std::max(atlas.getUnderlineThickness() * toText, 1 / scale);
    const float middle = origin.y - atlas.getUnderlinePosition() * toText;
    start = {origin.x + static_cast<float>(rect.origin.x), middle - thickness / 2};
    end = {origin.x + width, middle + thickness / 2};
}

} // namespace Korvalune::Graphics::Metal

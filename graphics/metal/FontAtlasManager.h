#pragma once

#include "graphics/IFont.h"
#include "graphics/IQuartz.h"
#include "platform/gpu/MTLDevice.h"
#include "platform/text/CTFont.h"

#include <atomic>
#include <deque>
#include <memory>
#include <optional>
#include <unordered_map>
#include <vector>

namespace Korvalune::Graphics::Metal {

/// Where a glyph lies in the atlas: the box of its outline within its slice, as fractions of the slice, with v
/// growing downwards.
struct GlyphRecord {
    uint64 glyph;
    float uMin, vMin, uMax, vMax;
    uint32 slice;
    uint32 unused = 0;
};
static_assert(sizeof(GlyphRecord) == 32);

/// The glyphs of one font family and style on one GPU, as signed distance fields: each glyph has a slice of its own
/// in a 2D-array texture, rendered once from its outline and then scaled by the GPU to every size. Atlases come from
/// `getFontAtlas` and live as long as the process; they keep their device alive, so that no other device can take
/// one over at the same address. Glyph lookups may come from any thread.
class FontAtlasManager {
public:
    static constexpr size_t kCellSize = 128;
    /// Glyphs are rendered at this many times the slice's size, then averaged down.
    static constexpr size_t kOversampling = 4;
    static constexpr size_t kRenderSize = kCellSize * kOversampling;
    static constexpr uint32 kInitialCapacity = 32;

    /// Null when the face has no CoreText font to copy or the GPU refuses the texture. `matrix` is the face's font
    /// matrix; `scale` is not used.
    static std::unique_ptr<FontAtlasManager> create(IFontFace& font, uint32 scale, const CGAffineTransform* matrix,
                                                    MTLDevice& device);
    ~FontAtlasManager();
    FontAtlasManager(const FontAtlasManager&) = delete;
    FontAtlasManager& operator=(const FontAtlasManager&) = delete;

    /// The glyph's record, rendering it into the atlas first when it is new. Empty when the glyph is new and the atlas
    /// is full and cannot grow: the glyphs it holds stay as they are. `device` makes the larger texture.
    std::optional<GlyphRecord> getGlyph(uint16 glyph, MTLDevice& device);

    /// The current texture; growth replaces it with a larger copy.
    IPtr<MTLTexture> getTexture() const;
    MTLDevice* getDevice() const { return device.get(); }
    /// The font at the fitted size, without the face's matrix; meshes lay text out in it.
    CTFontRef getLayoutFont() const { return layoutFont.get(); }
    /// The point size at which the sizing sample fills the render area.
    float getFittedSize() const { return fittedSize; }
    /// At the fitted size, as CoreText measures them: the middle of the underline, negative below the baseline.
    float getUnderlinePosition() const;
    float getUnderlineThickness() const;
    /// The distance, in render pixels, that reaches the ends of the 8-bit range.
    float getSpread() const { return spread; }
    uint32 getCapacity() const;

    /// Glyphs rendered by all atlases of the process, for measuring.
    static uint64 renderedGlyphCount() { return renderedGlyphs; }

private:
    FontAtlasManager(IPtr<ICoreTextFont2> font, float fittedSize, IPtr<const CTFont> layoutFont,
                     IPtr<const CTFont> renderFont, IPtr<MTLTexture> texture, MTLDevice& device);

    /// Leaves the glyph's outline, in white on black, in the render buffer, and answers its record.
    GlyphRecord render(uint16 glyph);
    void uploadDistanceField(uint32 slice);
    bool grow(MTLDevice& on);

    const IPtr<ICoreTextFont2> font;
    const float fittedSize;
    const IPtr<const CTFont> layoutFont;
    const IPtr<const CTFont> renderFont;
    const float spread;
    const IPtr<MTLDevice> device;
    IPtr<MTLTexture> texture;
    uint32 capacity = kInitialCapacity;
    /// Once the GPU has refused a larger texture, new glyphs are refused without asking again.
    bool full = false;
    std::unordered_map<uint16, GlyphRecord> glyphs;
    std::deque<uint32> freeSlices;

    // The renderer: an 8-bit gray context over the buffer, y growing downwards, without antialiasing.
    std::vector<uint8> pixels;
    IPtr<CGContext> context;
    const double bangWidth;
    const double ascent;

    static inline std::atomic<uint64> renderedGlyphs{0};
};

/// The atlas of the face's family and style on the device, made on first use. Null when none can be made. May be
/// called from any thread.
FontAtlasManager* getFontAtlas(IFontFace& font, uint32 scale, const CGAffineTransform* matrix, MTLDevice& device);

} // namespace Korvalune::Graphics::Metal

#pragma once

#include "graphics/metal/FontAtlasManager.h"
#include "graphics/metal/ShaderTypes.h"
#include "platform/foundation/CFString.h"

#include <atomic>
#include <functional>
#include <limits>
#include <optional>
#include <span>
#include <string>

namespace Korvalune::Graphics::Metal {

/// One corner of a glyph's quad, as the text pipeline reads it.
struct TextVertex {
    /// In the line's coordinates: y grows downwards and the baseline lies at 0.
    Float2 position;
    Float2 texCoord;
    Float2 texCoord2;
    uint32 slice;
    uint32 unused = 0;
};
static_assert(sizeof(TextVertex) == 32);

/// Two large buffers that the meshes of a render context write their vertices and indices into, from the start
/// upwards. A mesh that does not fit starts a fresh pair of buffers and empties the mesh cache through the wrap
/// callback: the old pair stays with the frames that still read it, so that nothing encoded in this frame or still in
/// flight is overwritten. Used by one thread at a time.
class SharedBuffer {
public:
    static constexpr size_t kVertexBytes = 4194304;
    static constexpr size_t kIndexBytes = 419430;

    SharedBuffer(MTLDevice& device, std::function<void()> wrapCallback);

    struct Placement {
        MTLBuffer* vertexBuffer;
        uint64 vertexOffset;
        MTLBuffer* indexBuffer;
        uint64 indexOffset;
    };

    /// Where the data went, valid until the next wrap; empty when it is larger than a buffer or there is no memory.
    std::optional<Placement> write(std::span<const TextVertex> vertices, std::span<const uint16> indices);

    /// Meshes written, and fresh pairs of buffers started after the first, by all shared buffers of the process.
    static uint64 totalMeshCount() { return totalMeshes; }
    static uint64 totalWrapCount() { return totalWraps; }

private:
    bool startBuffers();

    MTLDevice& device;
    IPtr<MTLBuffer> vertexBuffer, indexBuffer;
    uint64 vertexWriteOffset = 0;
    uint64 indexWriteOffset = 0;
    uint64 meshCount = 0;
    const std::function<void()> wrapCallback;

    static inline std::atomic<uint64> totalMeshes{0};
    static inline std::atomic<uint64> totalWraps{0};
};

/// What a mesh is cached under. The text ends where the family begins, so that no two pairs of them meet.
struct TextMeshKey {
    std::u16string text;
    uint32 style;
    int32 size;

    bool operator==(const TextMeshKey&) const = default;
};

TextMeshKey makeTextMeshKey(std::u16string_view text, std::u16string_view family, FontStyle style, double size);

struct TextMeshKeyHash {
    size_t operator()(const TextMeshKey& key) const;
};

/// The left and right edges of a glyph's quad: narrow quads are widened, and at small scales snapped to pixels.
std::pair<float, float> placeQuadEdges(float left, float right, float scale);

/// One line of text as one textured quad per glyph, laid out once by CoreText. The mesh owns nothing: its buffer
/// ranges belong to the render context's shared buffer and last until that wraps, when every mesh is dropped.
class TextMesh {
public:
    /// Meshes hold at most this many glyphs, so that 16-bit indices reach every vertex.
    static constexpr size_t kMaxGlyphs = 16384;

    /// The mesh of an empty line, which draws nothing.
    TextMesh() = default;

    /// Lays the text out in the atlas's family at `size` and writes its quads into `buffer`. Empty when the line has
    /// more than `kMaxGlyphs` glyphs, needs glyphs of another font, or holds a glyph that the atlas cannot take.
    static std::optional<TextMesh> make(CFStringRef text, const CGRect& rect, FontAtlasManager& atlas, double size,
                                        MTLDevice& device, float scale, SharedBuffer& buffer);

    /// Stamps the mesh with the frame that draws it. Null for an empty line.
    MTLBuffer* getVertexBuffer(uint64 currentFrame, uint64& bytes, uint64& offset);
    /// 16-bit indices.
    MTLBuffer* getIndexBuffer(uint64& bytes, uint64& offset) const;
    /// The corners of the underline bar under the text at `origin`, in the text's units: the atlas's underline,
    /// scaled from its fitted size to `size`, at least one pixel thick.
    void getUnderline(Float2& start, Float2& end, const FontAtlasManager& atlas, Float2 origin, float scale,
                      float size) const;

    /// The atlas that the mesh's glyphs lie in.
    FontAtlasManager* getAtlas() const { return atlas; }
    /// The typographic width of the text in the face of `size` points that `measure` answers, remembered for the
    /// last size asked for; empty when `measure` answers none.
    template <typename Measure>
    std::optional<double> getLineWidth(double size, Measure measure) {
        if (size != measuredSize) {
            const std::optional<double> measured = measure();
            if (!measured)
                return std::nullopt;
            measuredSize = size;
            lineWidth = *measured;
        }
        return lineWidth;
    }

    float width = 0;
    uint64 lastUsedFrame = 0;

private:
    FontAtlasManager* atlas = nullptr;
    double measuredSize = std::numeric_limits<double>::quiet_NaN();
    double lineWidth = 0;
    MTLBuffer* vertexBuffer = nullptr;
    MTLBuffer* indexBuffer = nullptr;
    uint64 vertexOffset = 0;
    uint64 indexOffset = 0;
    uint64 vertexBytes = 0;
    uint64 indexBytes = 0;
    CGRect rect{};
};

using TextMeshCache = std::unordered_map<TextMeshKey, TextMesh, TextMeshKeyHash>;

} // namespace Korvalune::Graphics::Metal

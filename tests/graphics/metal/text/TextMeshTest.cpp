/*
 * Checks how text quads are placed, how mesh keys are told apart, when the render context trims
 * its mesh cache, and how the shared text buffer starts over when full. The cache tests share a
 * fixture that fills the context with meshes of a chosen last-drawn frame. They then move the
 * frame counter or run the housekeeping, and read the mesh count to see what a trim removed.
 */
#include "graphics/metal/RenderContext.h"
#include "tests/support/ValidatedGpu.h"

namespace Korvalune::Testing {
namespace {

using namespace Graphics;
using namespace Graphics::Metal;

TEST(TextMesh, WidensNarrowQuadsAndSnapsThemAtSmallScales) {
    // One widening moves each edge out by 0.025. In the first case three of them give 9.925 and
    // 10.375, the further quarter pixel 9.675 and 10.625, which round to 10 and 11. In the second,
    // 9.925 and 10.475 both round to 10.
    const struct {
        float left, right, scale;
        std::pair<float, float> placed;
    } cases[] = {
        // 0.3 wide: widened three times to 0.45, then a quarter pixel further out before rounding.
        {10, 10.3f, 1, {10, 11}},
        // 0.4 wide: widened to 0.55, then rounded as it is.
        {10, 10.4f, 1, {10, 10}},
        {10.2f, 14.6f, 1, {10, 15}},
        // From a scale of 1.1 on, edges keep their fractions and are widened once.
        {10.1f, 10.4f, 2, {10.075f, 10.425f}},
        {10.2f, 14.6f, 2, {10.2f, 14.6f}},
    };
    for (const auto& [left, right, scale, placed] : cases) {
        const auto [l, r] = placeQuadEdges(left, right, scale);
        EXPECT_FLOAT_EQ(l, placed.first) << left << " to " << right << " at " << scale;
        EXPECT_FLOAT_EQ(r, placed.second) << left << " to " << right << " at " << scale;
    }
}

TEST(TextMesh, KeysKeepTextAndFamilyApartAndCountWholePoints) {
    // Both pairs join to "abc", so a key that merely ran text and family together would confuse
    // them.
    EXPECT_NE(makeTextMeshKey(u"ab", u"c", kRegular, 12), makeTextMeshKey(u"a", u"bc", kRegular, 12));
    // Sizes are cut to whole points, not rounded: 12.8 would otherwise become 13 and differ from
    // 12.2.
    EXPECT_EQ(makeTextMeshKey(u"ab", u"c", kRegular, 12.2), makeTextMeshKey(u"ab", u"c", kRegular, 12.8));
    EXPECT_NE(makeTextMeshKey(u"ab", u"c", kRegular, 12), makeTextMeshKey(u"ab", u"c", kBold, 12));
    EXPECT_NE(makeTextMeshKey(u"ab", u"c", kRegular, 12), makeTextMeshKey(u"ab", u"c", kRegular, 13));
    // A size beyond int32 has to be clamped before it is converted, as converting it directly is
    // undefined.
    EXPECT_EQ(makeTextMeshKey(u"ab", u"c", kRegular, 1e300).size, std::numeric_limits<int32>::max());
}

/// What a trim of a large cache of old meshes leaves. It removes one entry at a time and stops as soon as fewer than
/// 3750 remain, so the last removal takes the count from 3750 to 3749: 1252 of 5001 go, not 1251.
constexpr size_t kTrimmedCount = 3750 - 1;

class TextMeshCacheTest : public testing::Test {
protected:
    /// Meshes of empty lines, last drawn in the given frame.
    void fill(size_t count, uint64 lastDrawn) {
        for (size_t i = 0; i < count; ++i) {
            // Letter and run length together make each key unique: 0 gives "Ax", 26 gives "Axx". A
            // repeated key would leave fewer meshes than the count asked for.
            context.getTextMesh(makeTextMeshKey(std::u16string(1, static_cast<char16_t>(u'A' + i % 26)) +
                                                    std::u16string(i / 26 + 1, u'x'),
                                                u"Family", kRegular, 12),
                                [&] {
                                    TextMesh mesh;
                                    mesh.lastUsedFrame = lastDrawn;
                                    return std::optional{mesh};
                                });
        }
    }

    // Declared before the context, which is built on it, and therefore destroyed after it.
    IPtr<MTLDevice> gpu = createValidatedDevice();
    RenderContext context{*gpu};
};

TEST_F(TextMeshCacheTest, TrimsOnlyALargeCacheOfMeshesNotDrawnLately) {
    fill(5001, 100);
    context.frameCounter = 130;
    context.trimTextMeshCache(false);
    EXPECT_EQ(context.textMeshCount(), 5001u) << "all were drawn within 30 frames";
    // 131 - 100 is 31, the first age past the limit of 30.
    context.frameCounter = 131;
    context.trimTextMeshCache(false);
    EXPECT_EQ(context.textMeshCount(), kTrimmedCount);
    // The meshes left are as old as those just removed, so only their number keeps them.
    context.trimTextMeshCache(false);
    EXPECT_EQ(context.textMeshCount(), kTrimmedCount) << "small enough";
    // Passing true empties the cache even at a size that the call before left alone.
    context.trimTextMeshCache(true);
    EXPECT_EQ(context.textMeshCount(), 0u);
}

TEST_F(TextMeshCacheTest, DropsMeshesNeverDrawnOnceTheyAreOldEnough) {
    fill(5001, 0);
    context.frameCounter = 30;
    context.trimTextMeshCache(false);
    EXPECT_EQ(context.textMeshCount(), 5001u);
    context.frameCounter = 31;
    context.trimTextMeshCache(false);
    EXPECT_EQ(context.textMeshCount(), kTrimmedCount);
}

TEST_F(TextMeshCacheTest, TrimsEvery120Frames) {
    fill(5001, 0);
    // Makes 119 calls, so the one after the loop is the 120th and the first that may trim.
    for (int frame = 1; frame < 120; ++frame)
        context.beginFrameHousekeeping();
    EXPECT_EQ(context.textMeshCount(), 5001u);
    context.beginFrameHousekeeping();
    EXPECT_EQ(context.textMeshCount(), kTrimmedCount);
}

TEST_F(TextMeshCacheTest, StartsFreshBuffersWhenAWriteDoesNotFit) {
    // One more than half of what the vertex buffer holds: a single write fits, two do not. With
    // room for 100 vertices this would be 51, and two writes would need 102.
    std::vector<TextVertex> vertices(SharedBuffer::kVertexBytes / sizeof(TextVertex) / 2 + 1);
    std::vector<uint16> indices(6);
    fill(3, 0);
    const auto first = context.textBuffer.write(vertices, indices);
    ASSERT_TRUE(first);
    EXPECT_EQ(first->vertexOffset, 0u);
    // Holding a reference keeps the first buffer alive after the context lets go of it. Without
    // it, the new buffer could get the same address and the contents read below could be gone.
    const IPtr<MTLBuffer> kept = share(first->vertexBuffer);
    // The count is shared by the whole class, so only its change is compared.
    const uint64 wraps = SharedBuffer::totalWrapCount();
    // Marks the second write, so that the first buffer would show a 7 if it were overwritten.
    vertices[0].slice = 7;
    const auto second = context.textBuffer.write(vertices, indices);
    ASSERT_TRUE(second);
    EXPECT_EQ(SharedBuffer::totalWrapCount(), wraps + 1);
    EXPECT_EQ(context.textMeshCount(), 0u) << "the meshes in the old buffers are dropped";
    EXPECT_NE(second->vertexBuffer, kept.get());
    EXPECT_EQ(second->vertexOffset, 0u);
    EXPECT_EQ(static_cast<const TextVertex*>(kept->contents())[0].slice, 0u) << "the old buffer is left alone";
    // Starting over cannot help a write larger than an entire buffer, so it yields no result. The
    // count exceeds the buffer as long as a vertex takes at least 32 bytes.
    EXPECT_FALSE(context.textBuffer.write(std::vector<TextVertex>(SharedBuffer::kVertexBytes / 32 + 1), indices));
}

} // namespace
} // namespace Korvalune::Testing

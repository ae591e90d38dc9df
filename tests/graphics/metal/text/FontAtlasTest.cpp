/*
 * Tests what distance field text rests on: the distance transform, the atlas that keeps one glyph
 * per slice of an array texture, and the cache that shares atlases. The transform is checked on
 * small inputs with known answers. The atlas is filled to its capacity of 32 and asked for one
 * more glyph, both on a device that lets it grow and on one that refuses. The last tests check
 * which fonts and devices share an atlas, the size it settles on, and use from several threads.
 */
#include "graphics/IFactory.h"
#include "graphics/metal/DistanceField.h"
#include "graphics/metal/FontAtlasManager.h"
#include "graphics/metal/TextMesh.h"
#include "tests/graphics/metal/text/RefusingDevice.h"
#include "tests/support/Concurrently.h"
#include "tests/support/ValidatedGpu.h"

#include <cmath>

namespace Korvalune::Testing {
namespace {

using namespace Graphics;
using namespace Graphics::Metal;

// The test framework makes a new fixture for each test, so each starts with a device of its own
// and no glyphs from another test on it.
class FontAtlasTest : public testing::Test {
protected:
    IPtr<IFontFace> face(double size, FontStyle style = kRegular) const {
        return adopt(factory->getFontCollection()->findFamily(u"DejaVu Sans")->createFont(size, style));
    }

    // Entry i is the glyph of UTF-16 unit i, so tests can index glyphs by the position of a letter
    // in the text. This holds for characters of a single unit.
    std::vector<CGGlyph> glyphsOf(IFontFace& font, std::u16string_view text) const {
        std::vector<CGGlyph> glyphs(text.size());
        CTFontGetGlyphsForCharacters(query<ICoreTextFont>(&font)->getCTFont(), text.data(), glyphs.data(),
                                     std::ssize(text));
        return glyphs;
    }

    // Reads one slice back, with one byte per texel and rows packed without padding, so two slices
    // can be compared as plain vectors.
    static std::vector<uint8> sliceOf(MTLTexture& texture, uint32 slice) {
        std::vector<uint8> bytes(FontAtlasManager::kCellSize * FontAtlasManager::kCellSize);
        EXPECT_TRUE(texture.getBytes(bytes.data(), FontAtlasManager::kCellSize,
                                     {{}, {FontAtlasManager::kCellSize, FontAtlasManager::kCellSize}}, slice));
        return bytes;
    }

    IPtr<IFactory2> factory = adopt(createGraphicsFactory("default"));
    IPtr<MTLDevice> gpu = createValidatedDevice();
};

TEST(DistanceField, IsCloseToTheExactDistanceFromTheEdge) {
    constexpr size_t kSide = 48;
    std::vector<uint8> disc(kSide * kSide);
    for (size_t y = 0; y < kSide; ++y) {
        for (size_t x = 0; x < kSide; ++x)
            disc[y * kSide + x] = std::hypot(x - 23.5, y - 20.5) < 12 ? 255 : 0;
    }
    const auto field = computeDistanceField(disc, kSide, kSide);
    ASSERT_EQ(field.size(), disc.size());
    // The edge: pixels with a neighbour on the other side, as the transform finds them.
    std::vector<std::pair<double, double>> edge;
    for (size_t y = 1; y + 1 < kSide; ++y) {
        for (size_t x = 1; x + 1 < kSide; ++x) {
            // An edge pixel is one that differs from a direct neighbour, so both sides of the
            // outline count, each with distance 0. The search leaves out the border, which has no
            // neighbours on one side; the disc, 12 pixels in radius, stays clear of it.
            const uint8 here = disc[y * kSide + x];
            if (disc[y * kSide + x - 1] != here || disc[y * kSide + x + 1] != here ||
                disc[(y - 1) * kSide + x] != here || disc[(y + 1) * kSide + x] != here)
                edge.emplace_back(x, y);
        }
    }
    double worst = 0;
    for (size_t y = 2; y + 2 < kSide; ++y) {
        for (size_t x = 2; x + 2 < kSide; ++x) {
            double exact = 1e9;
            for (const auto& [ex, ey] : edge)
                exact = std::min(exact, std::hypot(x - ex, y - ey));
            const float found = field[y * kSide + x];
            // The sign tells the side: positive inside, and zero or negative outside and on the
            // edge itself. That is why inside pixels with an exact distance of 0 are excepted.
            EXPECT_EQ(found > 0, disc[y * kSide + x] >= 128 && exact > 0) << x << ", " << y;
            worst = std::max(worst, std::abs(std::abs(found) - exact));
        }
    }
    // Propagating the nearest edge pixel, instead of searching for it, errs by less than a pixel on a smooth outline.
    EXPECT_LT(worst, 1.0);
    EXPECT_TRUE(computeDistanceField({}, 0, 0).empty());
}

TEST(DistanceField, AveragesBlocksAndQuantisesAroundTheMiddle) {
    // Two rows of four, averaged in blocks of 2 by 2: the left block holds 0, 4, 4, 0 and gives 2,
    // the right one holds four eights and gives 8.
    const std::vector<float> field = {0, 4, 8, 8, 4, 0, 8, 8};
    EXPECT_EQ(boxAverage(field, 4, 2, 2), (std::vector<float>{2, 8}));
    // With a range of 10, distances from -10 to 10 spread over 0 to 255 and those beyond are
    // clamped: 25 gives 255 and -40 gives 0. The edge falls on 127, and 5 on 191, three quarters
    // of the way up.
    const std::vector<float> distances = {0, 10, 25, -10, -40, 5};
    std::vector<uint8> bytes(distances.size());
    quantise(distances, 10, bytes);
    EXPECT_EQ(bytes, (std::vector<uint8>{127, 255, 255, 0, 0, 191}));
}

TEST_F(FontAtlasTest, TakesSlicesInOrderAndGrowsByCopyingThem) {
    const auto font = face(30);
    const auto atlas = FontAtlasManager::create(*font, 1, nullptr, *gpu);
    ASSERT_TRUE(atlas);
    // The first 32 characters, A to Z and a to f, fill the atlas exactly. Index 32 is the space,
    // which forces it to grow, and 33 is g.
    const auto glyphs = glyphsOf(*font, u"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdef g");
    ASSERT_EQ(glyphs.size(), 34u);
    for (uint32 i = 0; i < 32; ++i)
        EXPECT_EQ(atlas->getGlyph(glyphs[i], *gpu)->slice, i);
    EXPECT_EQ(atlas->getCapacity(), 32u);
    const auto before = atlas->getTexture();
    // Copied out before the atlas grows, to be compared with the slices of the new texture, which
    // has to hold the same bytes at the same indices.
    std::vector<std::vector<uint8>> slices;
    for (uint32 i = 0; i < 32; ++i)
        slices.push_back(sliceOf(*before, i));

    const uint64 rendered = FontAtlasManager::renderedGlyphCount();
    const auto space = atlas->getGlyph(glyphs[32], *gpu);
    EXPECT_EQ(FontAtlasManager::renderedGlyphCount(), rendered + 1);
    EXPECT_EQ(atlas->getCapacity(), 64u);
    EXPECT_NE(atlas->getTexture(), before);
    EXPECT_EQ(atlas->getTexture()->descriptor().arrayLength, 64u);
    for (uint32 i = 0; i < 32; ++i)
        EXPECT_EQ(sliceOf(*atlas->getTexture(), i), slices[i]) << "slice " << i;
    // A space has no outline: its slice stays as it was made.
    EXPECT_EQ(space->slice, 32u);
    EXPECT_EQ(std::tuple(space->uMin, space->vMin, space->uMax, space->vMax), std::tuple(0.f, 0.f, 0.f, 0.f));
    EXPECT_EQ(sliceOf(*atlas->getTexture(), 32), std::vector<uint8>(slices[0].size()));

    // A glyph asked for again is not rendered again.
    const auto a = atlas->getGlyph(glyphs[0], *gpu);
    EXPECT_EQ(FontAtlasManager::renderedGlyphCount(), rendered + 1);
    EXPECT_EQ(std::tuple(a->slice, a->uMin, a->vMax),
              std::tuple(0u, atlas->getGlyph(glyphs[0], *gpu)->uMin, atlas->getGlyph(glyphs[0], *gpu)->vMax));
    // The outline box of a letter lies inside its slice, and its field is high inside and low far outside.
    EXPECT_GT(a->uMin, 0);
    EXPECT_LT(a->uMax, 1);
    EXPECT_LT(a->uMin, a->uMax);
    EXPECT_LT(a->vMin, a->vMax);
    const auto g = atlas->getGlyph(glyphs[33], *gpu);
    const auto field = sliceOf(*atlas->getTexture(), g->slice);
    EXPECT_EQ(field[0], 0);
    // Two texels in from the right edge of the outline box, at half its height, is where the stem
    // of g runs. The box is given as fractions of the slice, hence the factor of 128. Values above
    // 127 lie inside the outline.
    const size_t stemX = static_cast<size_t>(g->uMax * 128) - 2;
    const size_t stemY = static_cast<size_t>((g->vMin + g->vMax) / 2 * 128);
    EXPECT_GT(field[stemY * 128 + stemX], 127) << "inside the right stem of g";
}

TEST_F(FontAtlasTest, KeepsItsGlyphsWhenTheGpuRefusesToGrowIt) {
    const auto refusing = makeOwned<RefusingDevice>(gpu);
    const auto font = face(30);
    const auto atlas = FontAtlasManager::create(*font, 1, nullptr, *refusing);
    ASSERT_TRUE(atlas);
    const auto glyphs = glyphsOf(*font, u"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefgh");
    // Fills the first texture, so that the next new glyph needs a larger one.
    for (size_t i = 0; i < 32; ++i)
        ASSERT_TRUE(atlas->getGlyph(glyphs[i], *refusing));
    const auto texture = atlas->getTexture();
    const auto first = sliceOf(*texture, 0);
    EXPECT_FALSE(atlas->getGlyph(glyphs[32], *refusing));
    // Asked twice, with different glyphs, to show that the first failure left nothing behind that
    // the second could take for a grown atlas.
    EXPECT_FALSE(atlas->getGlyph(glyphs[33], *refusing));
    EXPECT_EQ(atlas->getTexture(), texture);
    EXPECT_EQ(atlas->getGlyph(glyphs[0], *refusing)->slice, 0u);
    EXPECT_EQ(sliceOf(*atlas->getTexture(), 0), first);

    // A line that needs another glyph has no mesh, and is drawn through CoreGraphics; one with the glyphs held has.
    SharedBuffer buffer{*gpu, [] {}};
    const auto line = [&](const char16* text) {
        const auto string =
            adopt(CFStringCreateWithCharacters(kCFAllocatorDefault, text, std::char_traits<char16>::length(text)));
        return TextMesh::make(string.get(), {0, 0, 400, 40}, *atlas, 30, *refusing, 1, buffer);
    };
    const uint64 meshes = SharedBuffer::totalMeshCount();
    // g and h are the two glyphs refused above. The mesh count must stay the same, so a line that
    // fails halfway doesn't count as written.
    EXPECT_FALSE(line(u"ABCgh"));
    EXPECT_EQ(SharedBuffer::totalMeshCount(), meshes);
    uint64 bytes = 0, offset = 0;
    auto held = line(u"ABBA");
    ASSERT_TRUE(held);
    EXPECT_TRUE(held->getVertexBuffer(1, bytes, offset));
    // Four glyphs at 128 bytes each, 512 in all. The repeated A and B aren't merged: the mesh has
    // an entry per letter of the line, not per slice.
    EXPECT_EQ(bytes, 4 * 128u);
    EXPECT_TRUE(held->getIndexBuffer(bytes, offset));
    EXPECT_EQ(bytes, 4 * 12u);
}

TEST_F(FontAtlasTest, IsSharedByTheSizesOfAFamilyAndStyleOnOneDevice) {
    FontAtlasManager* regular = getFontAtlas(*face(30), 1, nullptr, *gpu);
    ASSERT_TRUE(regular);
    // Neither the point size nor the scale separates atlases, but the style does, as the bold face
    // shows next.
    EXPECT_EQ(getFontAtlas(*face(61.5), 2, nullptr, *gpu), regular);
    EXPECT_NE(getFontAtlas(*face(30, kBold), 1, nullptr, *gpu), regular);
    // Each device has its own, and no later device takes over another's.
    for (int round = 0; round < 3; ++round) {
        const IPtr<MTLDevice> other = createValidatedDevice();
        FontAtlasManager* atlas = getFontAtlas(*face(30), 1, nullptr, *other);
        ASSERT_TRUE(atlas);
        EXPECT_NE(atlas, regular);
        // Each round's device goes out of scope at its end, so these two checks would notice an
        // atlas left over from an earlier round.
        EXPECT_EQ(atlas->getDevice(), other.get());
        EXPECT_EQ(atlas->getTexture()->device(), other.get());
    }
}

TEST_F(FontAtlasTest, FindsAFittedSizeForEverySize) {
    EXPECT_FALSE(FontAtlasManager::create(*face(1e9), 1, nullptr, *gpu)) << "no font is made at that size";
    for (const double size : {0.01, 12.0, 12.5, 1e5}) {
        const auto font = face(size);
        const auto atlas = FontAtlasManager::create(*font, 1, nullptr, *gpu);
        ASSERT_TRUE(atlas) << size;
        // About 430 points fill the render area with a line of DejaVu Sans.
        EXPECT_GT(atlas->getFittedSize(), 400) << size;
        EXPECT_LT(atlas->getFittedSize(), 460) << size;
        // The fitted size keeps the fraction of the size asked for: 12.5 may lead to 430.5 but not
        // to 430. std::remainder measures to the nearest whole number, so a result just below one
        // also counts as close.
        EXPECT_NEAR(std::remainder(atlas->getFittedSize() - size, 1.0), 0, 1e-3) << size;
    }
}

TEST_F(FontAtlasTest, ServesThreadsConcurrently) {
    const auto font = face(40, kBold);
    const auto glyphs = glyphsOf(*font, u"concurrent glyphs");
    // Sized beforehand, so that each thread writes to its own element and neither vector is
    // reallocated while others use it.
    std::vector<FontAtlasManager*> atlases(4);
    std::vector<std::vector<uint32>> slices(4);
    concurrently(4, [&](int index) {
        atlases[index] = getFontAtlas(*font, 1, nullptr, *gpu);
        for (const CGGlyph glyph : glyphs)
            slices[index].push_back(atlases[index]->getGlyph(glyph, *gpu)->slice);
    });
    for (int index = 1; index < 4; ++index) {
        EXPECT_EQ(atlases[index], atlases[0]);
        // If two threads could each render the same glyph into a slice of their own, their lists
        // would differ.
        EXPECT_EQ(slices[index], slices[0]);
    }
}

} // namespace
} // namespace Korvalune::Testing

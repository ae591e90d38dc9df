#include "platform/raster/Rasterizer.h"

#include <gtest/gtest.h>

#include <random>

namespace Korvalune::Platform::Raster {
namespace {

/// What a band of a shape may take while it is drawn: its cells, the pieces of its rows, of which it holds no more than
/// some tens of thousands unless one row has more, and what mending them takes.
constexpr size_t kMostBandBytes = 8 << 20;
/// What a rasteriser may keep between shapes: its band's cells and what they need, and a little for the rows that it
/// mends, however tall or dense the shapes before.
constexpr size_t kMostHeldBytes = 4 << 20;
/// A band's cells, and as much again for what its rows need.
constexpr size_t kBandBytes = 2 * 128 * 1024 * sizeof(uint32_t);

TEST(RasterizerMemory, ATallDenseShapeLeavesNoMoreThanABandHeld) {
    // A scribble across a narrow, tall picture: hundreds of edges cross every row, and a band holds thousands of rows.
    const PixelBox picture{0, 0, 16, 8000};
    std::mt19937 random(3);
    Path scribble;
    scribble.moveTo({8, 0});
    for (int i = 0; i < 500; ++i)
        scribble.lineTo({random() % 1600 / 100.0, random() % 800000 / 100.0});
    scribble.close();
    Path square;
    square.addRect({2.5, 2.5, 6.5, 6.5}, {});

    Rasterizer rasterizer;
    for (const FillRule rule : {FillRule::nonZero, FillRule::evenOdd}) {
        rasterizer.setShape(scribble, picture);
        const std::vector<uint8_t> mask = rasterizer.makeMask(rule, true);
        const PixelBox bounds = rasterizer.bounds();
        ASSERT_GT(bounds.height(), 7900);
        ASSERT_EQ(mask.size(), static_cast<size_t>(bounds.width() * bounds.height()));
        EXPECT_LT(rasterizer.heldBytes(), kMostHeldBytes);
        EXPECT_LT(rasterizer.mostHeldBytesOfLastShape(), kMostBandBytes);
        // A small shape after it neither needs nor keeps more.
        rasterizer.setShape(square, picture);
        const std::vector<uint8_t> small = rasterizer.makeMask(rule, true);
        EXPECT_EQ(small[1 * 5 + 1], 255);
        EXPECT_LT(rasterizer.heldBytes(), kMostHeldBytes);
    }
}

TEST(RasterizerMemory, ASmallShapeAfterOneOfManyEdgesHoldsNoMoreThanABand) {
    // A zigzag of 200,000 edges along one row, which are all mended there, and then a small square: what the edges
    // and their pieces took is given back.
    const PixelBox picture{0, 0, 1000, 40};
    constexpr int kPoints = 200000;
    Path zigzag;
    zigzag.moveTo({0, 10});
    for (int i = 1; i < kPoints; ++i)
        zigzag.lineTo({1000.0 * i / kPoints, i % 2 ? 11.5 : 10});
    zigzag.close();
    Path square;
    square.addRect({2.5, 2.5, 6.5, 6.5}, {});

    Rasterizer rasterizer;
    rasterizer.setShape(zigzag, picture);
    const std::vector<uint8_t> mask = rasterizer.makeMask(FillRule::nonZero, true);
    ASSERT_EQ(rasterizer.bounds().height(), 2);
    EXPECT_LT(rasterizer.heldBytes(), kBandBytes);
    rasterizer.setShape(square, picture);
    const std::vector<uint8_t> small = rasterizer.makeMask(FillRule::nonZero, true);
    EXPECT_EQ(small[1 * 5 + 1], 255);
    EXPECT_LT(rasterizer.heldBytes(), kBandBytes);
}

} // namespace
} // namespace Korvalune::Platform::Raster

/*
 * Checks how many lines and rectangles a batch takes and that all of them reach the picture.
 * Capacity is found by offering more lines than a small batch holds and counting the accepted
 * ones, which also tells a pooled batch from any other.
 */
#include "graphics/IFastBatches.h"
#include "tests/graphics/metal/MetalCanvas.h"

#include <vector>

namespace Korvalune::Testing {
namespace {

constexpr int kStaticLines = 85;

/// Adds vertical lines one pixel apart, from column 0, and answers how many were taken.
int addColumns(IFastLines& batch, int count, double top) {
    // Goes on after a refusal, so the answer counts accepted lines. The half puts each line on the
    // centre of its column, where a pen one pixel wide fills it exactly.
    int taken = 0;
    for (int i = 0; i < count; ++i)
        taken += batch.addLine({i + 0.5, top}, {i + 0.5, top + 4}) == resultOk;
    return taken;
}

/// The number of inked columns in the row.
int inkedColumns(const Picture& picture, int row) {
    int inked = 0;
    for (int x = 0; x < picture.width; ++x)
        inked += picture.at(x, row) == kBlue;
    return inked;
}

TEST(MetalFastBatches, SmallLineBatchesHoldEightyFiveLinesAndLargeOnesGrow) {
    const MetalCanvas canvas{192};
    canvas->setPenColor(kBlue);
    const auto small = adopt(canvas->createFastLines(0));
    EXPECT_EQ(addColumns(*small, kStaticLines + 1, 0), kStaticLines);
    const auto large = adopt(canvas->createFastLines(kStaticLines + 1));
    EXPECT_EQ(addColumns(*large, 180, 10), 180);
    // A count of -1 sets no limit here, while 0 below makes a batch that refuses its first
    // rectangle.
    const auto rects = adopt(canvas->createFastRects(-1));
    for (int i = 0; i < 501; ++i)
        ASSERT_EQ(rects->addRect({i % 167 + 0.0, 20.0 + i / 167 * 2, 1, 1}), resultOk) << i;
    const auto none = adopt(canvas->createFastRects(0));
    EXPECT_EQ(none->addRect({0, 0, 1, 1}), resultFalse);
    const Picture picture = canvas.frame([&](const Canvas&) {
        canvas->setBrushColor(kBlue);
        canvas->drawFastLines(small.get());
        canvas->drawFastLines(large.get());
        canvas->drawFastRects(rects.get(), kFill);
        canvas->drawFastRects(none.get(), kFillAndFrame);
    });
    // Rows 2 and 12 cut through the lines from 0 to 4 and from 10 to 14. The rectangles fill three
    // rows of 167: number 500 lands in column 166 of row 24.
    EXPECT_EQ(inkedColumns(picture, 2), kStaticLines);
    EXPECT_EQ(inkedColumns(picture, 12), 180);
    EXPECT_EQ(inkedColumns(picture, 20) + inkedColumns(picture, 22) + inkedColumns(picture, 24), 501);
}

TEST(MetalFastBatches, LineSlotsAreHandedOnOnceAllAreTaken) {
    const MetalCanvas canvas{4};
    // A batch from the pool takes 85 lines at most; any other batch takes more.
    const auto fromPool = [](IFastLines& batch) { return addColumns(batch, kStaticLines + 1, 0) == kStaticLines; };
    std::vector<IPtr<IFastLines>> held;
    for (int i = 0; i < 100; ++i) {
        held.push_back(adopt(canvas->createFastLines(10)));
        ASSERT_TRUE(fromPool(*held.back())) << i;
    }
    EXPECT_FALSE(fromPool(*adopt(canvas->createFastLines(10))));
    // Frees a slot in the middle, not the last one handed out.
    held.erase(held.begin() + 40);
    EXPECT_TRUE(fromPool(*adopt(canvas->createFastLines(10))));
}

} // namespace
} // namespace Korvalune::Testing

/*
 * Checks how FontFaceBase keeps the extents of measured texts, using a face whose widths are a
 * running count of measurements. A width seen before therefore means a kept extent, and the next
 * higher number a new measurement. The order of the calls matters, as each lookup also changes
 * which text was used least recently.
 */
#include "graphics/quartz/FontFaceBase.h"

#include <gtest/gtest.h>

using namespace Korvalune;
using namespace Korvalune::Graphics;

namespace {

/// Each text is as wide as the number of measurements so far, which tells a kept extent from a new one.
class CountingFace : public FontFaceBase {
public:
    CountingFace() : FontFaceBase(nullptr) {}

    using FontFaceBase::storeTextExtent;

    double getSize() override { return 12; }
    FontStyle getStyle() override { return kRegular; }

    ResultCode getMetrics(FontMetrics& metrics) override {
        // The first read gives a height of 10 + 3 = 13 and a second would give 23, so bounds that
        // stay at 13 show that the metrics are read once.
        metrics = {10.0 * ++metricsReads, 3};
        return resultOk;
    }

    ResultCode getTextWidth(const char16*, double& width) override {
        width = ++measurements;
        return resultOk;
    }

    VRect<double> measure(const std::u16string& text) {
        VRect<double> bounds;
        EXPECT_EQ(getStringBounds(nullptr, text.c_str(), bounds), resultOk);
        return bounds;
    }

    int measurements = 0;
    int metricsReads = 0;
};

} // namespace

TEST(TextExtents, AreMeasuredOnceForEachText) {
    const auto face = makeOwned<CountingFace>();
    for (int pass = 0; pass < 2; ++pass) {
        // Starts again in the second pass, which must find the widths 1, 2 and 3 of the first.
        double width = 0;
        for (const char16* text : {u"a text too long for a short string", u"a text", u""})
            EXPECT_EQ(face->measure(text), (VRect<double>{0, 0, ++width, 13}));
    }
    double width = -1;
    EXPECT_EQ(face->getStringWidth(nullptr, nullptr, width), resultInvalidArgument);
    EXPECT_EQ(face->getStringWidth(nullptr, u"a text", width), resultOk);
    EXPECT_EQ(width, 2);
}

TEST(TextExtents, LeastRecentlyUsedOfAHundredIsDropped) {
    const auto face = makeOwned<CountingFace>();
    const auto widthOf = [&](char16 number) { return face->measure({number}).width; };
    for (char16 i = 1; i <= 100; ++i)
        widthOf(i);
    // This use makes 2 the oldest entry, so measuring 101 drops 2 and not 1.
    EXPECT_EQ(widthOf(1), 1);
    EXPECT_EQ(widthOf(101), 101);
    EXPECT_EQ(widthOf(1), 1);
    EXPECT_EQ(widthOf(3), 3);
    // Measured anew as number 102, which pushes out 4, the oldest after 1 and 3 were used.
    EXPECT_EQ(widthOf(2), 102);

    // Replacing a value in a full cache also drops the oldest, which is 5 by now.
    face->storeTextExtent(u"\x32", 1, {0, 0, -7, 0});
    EXPECT_EQ(widthOf(0x32), -7);
    // The replacement left 99 entries, so 5 takes the free place and 6 is still kept.
    EXPECT_EQ(widthOf(5), 103);
    EXPECT_EQ(widthOf(6), 6);
}

/*
 * Renders small scenes with MetalCanvas and checks the resulting pixels with GoogleTest. Most
 * tests follow one path: a Setting goes to drawn, which renders one frame, and to expected, which
 * asks a PixelModel for the colour at positions given in pixels, and nearlyEqual compares the two
 * pictures. A model decides coverage from the position it is given, takes what a shader
 * interpolates from the pixel's centre, and passes its colour through the blend of that pipeline.
 * Other tests read single pixels, compare with an OffscreenCanvas, or drive the frame by hand.
 * Each test makes its own canvases, and what the tests share is constant.
 */
#include "graphics/IFastBatches.h"
#include "tests/graphics/metal/MetalCanvas.h"

#include <algorithm>
#include <array>
#include <cmath>

// Each pipeline of the geometry is drawn at 1 and 4 samples and at scales 1 and 2, and compared with what its shader
// function computes, worked out here on the CPU for each sample. Colours are opaque unless a case says otherwise. A
// model can share a misreading with the shader, so the shapes are also compared with the Quartz device, and the
// polygon scans, which only this device draws, with values worked out by hand.

namespace Korvalune::Testing {
namespace {

// The side of the target in units. In pixels it is this times the scale, 16 or 32, so a model that
// compares in units has to divide its position by the scale first.
constexpr double kSide = 16;

double saturate(double value) {
    return std::clamp(value, 0.0, 1.0);
}

// t is not limited here, so callers saturate a weight that could leave the range from 0 to 1.
double mix(double a, double b, double t) {
    return a + (b - a) * t;
}

// Halves go away from zero on both sides: 2.5 becomes 3 and -2.5 becomes -3.
double roundAway(double value) {
    return std::copysign(std::floor(std::abs(value) + 0.5), value);
}

/// Straight colour and alpha, as a shader returns them.
struct Straight {
    // Whether the colour is already weighted by alpha depends on the function that made it. The
    // caller has to choose the matching blend below.
    double r, g, b, a;

    static Straight of(Color color) {
        const Rgba c = Rgba::of(color);
        return {c.r, c.g, c.b, c.a};
    }
};

/// Over an empty target: the blend with source-alpha factors.
Rgba blendSourceAlpha(const Straight& c) {
    // Alpha is weighted by itself too, so it ends up squared: 0x80 is about 0.5, and leaves about
    // 0.25 in the target. For opaque colours both blends give the same result.
    return {c.r * c.a, c.g * c.a, c.b * c.a, c.a * c.a};
}

/// Over an empty target: the blend with factor one for the source.
Rgba blendPremultiplied(const Straight& c) {
    return {c.r, c.g, c.b, c.a};
}

struct Setting {
    float scale;
    bool multisample;
};

// Samples and scale are varied separately because they act on different things: the scale moves
// pixel centres and enters the shaders' formulas, while four samples only refine which parts of a
// pixel are covered.
constexpr Setting kSettings[] = {{1, false}, {1, true}, {2, false}, {2, true}};

std::ostream& operator<<(std::ostream& out, const Setting& setting) {
    return out << "scale " << setting.scale << ", " << (setting.multisample ? 4 : 1) << " samples";
}

/// Draws into an empty 16 x 16 unit target, in one frame.
Picture drawn(const Setting& setting, const std::function<void(const MetalCanvas&)>& draw) {
    // The canvas takes its side in pixels but draws in units, so the same drawing code serves both
    // scales.
    const MetalCanvas canvas{static_cast<uint32>(kSide * setting.scale), setting.scale};
    canvas.as<IMetalDebugDrawDevice>()->setAntialiasing(setting.multisample);
    // The callback gets the MetalCanvas in place of the frame's plain Canvas, because tests need
    // as() to reach the interfaces of the device.
    return canvas.frame([&](const Canvas&) { draw(canvas); });
}

// The model is called with positions in pixels, not in units, and its picture has to have the same
// side as the one from drawn.
Picture expected(const Setting& setting, const PixelModel& model) {
    return modelPicture(static_cast<int>(kSide * setting.scale), setting.multisample, model);
}

// Polygon scans: four columns across the whole target, whose values run from valueTop at the top to valueBottom.

constexpr VRect<double> kScanRect{0, 0, kSide, kSide};
constexpr int kColumns = 4;

// The first four numbers are limits: fill lies from p[1] to p[2], frame from p[0] to p[3] where
// there is no fill. The fifth scales the background's colour.
struct PlainColumn {
    float p[5];
};

TEST(MetalPolyScan, ColumnsShowFillThenFrameThenScaledBackground) {
    // The columns cover the special orders of limits. The second has no room for a frame, the
    // third has an empty fill from 7.3 to 7.3 and shows frame from 5.3 to 9.3. In the fourth the
    // fill from 2 to 14 hides the frame from 4 to 6, and the background scale of 0 leaves opaque
    // black.
    const PlainColumn columns[kColumns] = {
        {{1.3f, 3.4f, 9.6f, 12.1f, 0.6f}}, {{0, 0, 16, 16, 1}}, {{5.3f, 7.3f, 7.3f, 9.3f, 0.2f}}, {{4, 2, 14, 6, 0}}};
    const Color back = 0xFF3366CC, fill = 0xFFFF8000, frame = 0xFF00A040;
    for (const uint32 flags : {0u, uint32{PolyScanDescriptor::kShiftByHalfPixel}}) {
        // Values at pixel centres lie off the columns' limits, where float rounding could go either way.
        const PolyScanDescriptor descriptor{-2.05f, 13.95f, back, fill, frame, flags};
        for (const Setting& setting : kSettings) {
            const double shift = flags ? 0.5 / setting.scale : 0;
            const auto model = [&](double px, double py) -> Rgba {
                const double x = px / setting.scale, y = py / setting.scale - shift;
                // Only the shift can move a sample out of the rectangle. With one sample, the
                // centre of row 0 lands exactly on y = 0 and still counts as covered; with four,
                // the samples in the upper half of that row stay empty.
                if (y < 0 || y >= kSide)
                    return {};
                // Values are interpolated at the pixel's centre, whichever sample is covered.
                const double centre = (std::floor(py) + 0.5) / setting.scale - shift;
                // The range is 16 over 16 units, so at scale 1 row r has the value r - 1.55, or r
                // - 2.05 with the shift.
                const double value = mix(descriptor.valueTop, descriptor.valueBottom, centre / kSide);
                const float* p = columns[static_cast<int>(x / (kSide / kColumns))].p;
                Straight c = Straight::of(back);
                // Fill has to be tested before frame, as the frame's limits normally enclose the
                // fill's. The lower limit belongs to the range and the upper one does not.
                if (p[1] <= value && value < p[2])
                    c = Straight::of(fill);
                else if (p[0] <= value && value < p[3])
                    c = Straight::of(frame);
                else
                    c = {c.r * p[4], c.g * p[4], c.b * p[4], c.a};
                return blendSourceAlpha(c);
            };
            EXPECT_TRUE(nearlyEqual(drawn(setting,
                                          [&](const MetalCanvas& canvas) {
                                              EXPECT_EQ(canvas.as<IDrawDevicePolyScan>()->fillPolyScan(
                                                            kScanRect, descriptor, columns, kColumns),
                                                        resultOk);
                                          }),
                                    expected(setting, model)))
                << setting << ", flags " << flags;
        }
    }
}

/// Four widths towards the neighbours, the centres of the lower and the upper edge, and the background's scale.
struct ColumnAA {
    std::array<float, 4> widths;
    float lower, upper, backScale;
};

// The columns differ in where they lie relative to zero, which selects the widths in use: the
// first and last span it, the second is wholly below and the third wholly above. Widths of 0 stand
// for an edge that does not slant on that side.
const ColumnAA kColumnsAA[kColumns] = {{{2, 3, 1.5f, 4}, -3.1f, 4.4f, 0.5f},
                                       {{0, 1, 0, 2.5f}, -5.4f, -1.1f, 0.25f},
                                       {{4, 0, 1, 0}, 0.6f, 6.1f, 1},
                                       {{0.5f, 0.5f, 0.5f, 0.5f}, -0.4f, 0.35f, 0.75f}};

// A width of 0 gives 0 instead of infinity, and the callers use that 0 as the sign of an edge
// without a slant.
double inverse(float width) {
    return width == 0 ? 0 : 1 / width;
}

/// The pixel rows that a column's quad covers, and the value at a row's centre, as the vertex function places them.
struct ColumnPlacement {
    double top, bottom;

    static ColumnPlacement of(const ColumnAA& column, const PolyScanDescriptor& descriptor, double scale) {
        const double height = kScanRect.height;
        // With a visible background the margin is the whole height, which makes place ignore the
        // value and clamp to the full rectangle. Otherwise the quad reaches 1.5 units beyond the
        // column's values.
        const double minHH = descriptor.backColor >> 24 == 0 ? 1.5 : height;
        const double range = descriptor.valueBottom - descriptor.valueTop;
        const auto [w0, w1, w2, w3] = column.widths;
        // A positive width extends an edge towards lower values and a negative one towards higher
        // values, so both the edge itself and its shifted ends have to be considered. For the last
        // column lo is -0.4 - 0.5 = -0.9 and hi stays 0.35.
        const double lo = std::min({column.lower, column.lower - w0, column.lower - w1});
        const double hi = std::max({column.upper, column.upper - w2, column.upper - w3});
        const auto place = [&](double value, double side) {
            const double t = height == minHH ? 0 : (value - descriptor.valueTop) * height / range;
            // For the last column with a valueTop of -8.05, lo lands at 7.15 - 1.5 = 5.65 units
            // and hi at 8.4 + 1.5 = 9.9, before scaling to pixels.
            return std::clamp(t + minHH * side, 0.0, height) * scale;
        };
        const double a = place(lo, -1), b = place(hi, 1);
        return {std::min(a, b), std::max(a, b)};
    }
};

/// The coverage of fragPolyScanAA, or of fragPolyScanNoFrameAA without a frame, at a pixel's centre.
Straight polyScanAA(const ColumnAA& column, const PolyScanDescriptor& descriptor, double scale, double y, double n,
                    double pixelHeight) {
    const Straight back = Straight::of(descriptor.backColor), fill = Straight::of(descriptor.fillColor),
                   frame = Straight::of(descriptor.frameColor);
    const bool noAntiAlias = descriptor.flags & PolyScanDescriptor::kNoAntiAlias;
    const auto& w = column.widths;
    if (descriptor.flags & PolyScanDescriptor::kNoFrame) {
        // Lanes 0 and 1 are the lower edge and lanes 2 and 3 the upper one. Even lanes belong to
        // the left half of the column and odd lanes to the right, which is why the products below
        // pair 0 with 2 and 1 with 3.
        const double centres[] = {column.lower, column.lower, column.upper, column.upper};
        double g[4];
        for (int lane = 0; lane < 4; ++lane) {
            // An edge is a ramp of half its width, as the column draws its side only up to the
            // middle between neighbours. e is the end of the ramp with the lower value and dy is
            // its length.
            const double e = std::min(centres[lane], centres[lane] - w[lane] / 2);
            const double dy = std::abs(w[lane] / 2);
            const double direction = lane >= 2 ? 1 : 0;
            // depth is how far the far side of the pixel lies beyond the start of the ramp; low
            // and high bound the part of the ramp inside the pixel.
            const double depth = y + 0.5 * pixelHeight - e;
            const double low = std::clamp(depth - pixelHeight, 0.0, dy), high = std::clamp(depth, 0.0, dy);
            // The ramp's coverage is integrated over the pixel: the square term is the part on the
            // ramp, depth - high the part beyond it. With a width of 2 and a pixel that spans
            // exactly the ramp of length 1, this gives 1 - 1 + 1 / 2 = 0.5. A width of 0 leaves
            // depth alone, a sharp edge cut by area.
            const double cover =
                saturate((depth - high + (high * high - low * low) * std::abs(inverse(w[lane]))) / pixelHeight);
            // Past the lower edge the band begins and past the upper one it ends, so the upper
            // lanes count the part that is not yet covered.
            g[lane] = std::abs(direction - cover);
        }
        double c01 = g[0] * g[2], c23 = g[1] * g[3];
        // Without antialiasing, coverage of at least 1/256 counts as full, so a pixel that the
        // band merely touches is painted whole.
        if (noAntiAlias) {
            c01 = c01 >= 1.0 / 256;
            c23 = c23 >= 1.0 / 256;
        }
        // The weight is 0.5 at scale 1, which averages the two halves in the single pixel. At
        // scale 2 it equals n, so each pixel takes just the half it lies in.
        const double fillA = fill.a * mix(c01, c23, saturate((2 - scale) * 0.5 + n));
        // backScale dims only the background's colour. The alpha returned below starts from back.a
        // itself, so a dimmed opaque background stays opaque.
        const double backA = back.a * column.backScale;
        return {mix(back.r * backA, fill.r, fillA), mix(back.g * backA, fill.g, fillA),
                mix(back.b * backA, fill.b, fillA), mix(back.a, 1, fillA)};
    }

    const double range = descriptor.valueBottom - descriptor.valueTop;
    // kScaleByWidth converts a difference of values into pixels. s0 and s1 are 0 on a limit and
    // grow with the distance from it: at scale 1 they reach 1 after one pixel, at scale 2 they
    // stay 0 for half a pixel and reach 1 after one and a half.
    const double kEdge = 0.5 - scale * 0.5, kScaleByWidth = scale * kScanRect.height / range;
    const double d0 = column.lower - y, d1 = column.upper - y;
    const double s0 = saturate(kEdge + std::abs(kScaleByWidth) * std::abs(d0));
    const double s1 = saturate(kEdge + std::abs(kScaleByWidth) * std::abs(d1));
    // The sign of the value, not the nearer edge, chooses the widths and the edge to measure from.
    // A column wholly below zero therefore never uses its upper widths for values below zero.
    const bool below = y < 0;
    const bool inside = column.lower <= y && y <= column.upper;
    const double c0 = inverse(below ? w[0] : w[2]), c1 = inverse(below ? w[1] : w[3]);
    const double dd = below ? d0 : d1;
    // The distance from the edge is expressed in parts of the width, times the scale. An edge
    // without a slant gets -1, which the next line turns into 1, meaning no frame from it.
    const double t0 = c0 != 0 ? dd * c0 * scale : -1, t1 = c1 != 0 ? dd * c1 * scale : -1;
    // At scale 2 the slant is spread over both halves of the column. Where t0 is 1, halfway along
    // the width, a0 is 0 in the left half and 1 in the right; at scale 1 both factors are simply
    // t0 and t1.
    double a0 = t0 < 0 ? 1 : saturate(n + 1 - scale + t0), a1 = t1 < 0 ? 1 : saturate(t1 - n);
    if (noAntiAlias) {
        a0 = a0 >= 0.5;
        a1 = a1 >= 0.5;
    }
    // This is 1 where no frame shows. The factors are multiplied, so being on any one of the
    // limits or slants is enough to show the frame.
    const double cover = s0 * s1 * a0 * a1;
    const auto facing = [&](double c) {
        // The factor 2 ends the fill halfway to the neighbour. With a width of 2, a distance of
        // 0.5 from the edge gives 2 * 0.5 / 2 = 0.5. Without a slant the fill is simply on or off.
        const double f = c != 0 ? saturate(2 * dd * c) : inside;
        // A positive width points out of the band at the lower edge and into it at the upper one,
        // so the ramp has to be reversed for one of them.
        return (below ? c <= 0 : c >= 0) ? f : 1 - f;
    };
    const double filled = mix(facing(c0), facing(c1), saturate((2 - scale) * 0.5 + n));
    const double frameA = frame.a * (1 - cover), fillA = fill.a * filled;
    // Unlike the variant without a frame, the background is dimmed only outside the limits; behind
    // a translucent fill it keeps its full colour.
    const double backA = back.a * (inside ? 1 : column.backScale);
    const double innerA = mix(fillA, 1, frameA);
    const auto channel = [&](double b, double f, double r) {
        // The layers are stacked from the bottom: background, fill, then frame. The fill is
        // weighted by its alpha here because innerA, the alpha of fill and frame together, has
        // already been taken off the background.
        return b * backA * (1 - innerA) + mix(f * fillA, r, frameA);
    };
    return {channel(back.r, fill.r, frame.r), channel(back.g, fill.g, frame.g), channel(back.b, fill.b, frame.b),
            mix(back.a, 1, innerA)};
}

TEST(MetalPolyScan, AntialiasedColumnsFollowTheirEdges) {
    const uint32 kFlags[] = {0, PolyScanDescriptor::kNoAntiAlias, PolyScanDescriptor::kNoFrame,
                             PolyScanDescriptor::kNoFrame | PolyScanDescriptor::kNoAntiAlias,
                             PolyScanDescriptor::kShiftByHalfPixel};
    for (const uint32 flags : kFlags) {
        // A background without alpha limits each quad to a margin around the column's values.
        for (const Color back : {Color{0xFF2040A0}, Color{0x00000000}}) {
            // The fill is translucent so that an error in the background behind it shows, and the
            // values run from below zero to above it so that both pairs of widths are used.
            const PolyScanDescriptor descriptor{-8.05f, 7.95f, back, 0xC0FF8000, 0xFF00A040, flags};
            for (const Setting& setting : kSettings) {
                const double scale = setting.scale;
                const double shift = flags & PolyScanDescriptor::kShiftByHalfPixel ? 0.5 / scale : 0;
                const double range = descriptor.valueBottom - descriptor.valueTop;
                const auto model = [&](double px, double py) -> Rgba {
                    const double columnWidth = kSide / kColumns;
                    const int index = static_cast<int>(px / scale / columnWidth);
                    const ColumnAA& column = kColumnsAA[index];
                    const ColumnPlacement quad = ColumnPlacement::of(column, descriptor, scale);
                    // In pixels the shift is 0.5 at either scale. It moves the quad and, through
                    // the value computed below, its content by the same amount.
                    const double top = quad.top + shift * scale;
                    if (py < top || py >= quad.bottom + shift * scale)
                        return {};
                    // Everything below depends on the pixel's centre, so the covered samples of a
                    // pixel get one colour. Only the test against the quad above uses the sample's
                    // own position.
                    const double centreX = std::floor(px) + 0.5, centreY = std::floor(py) + 0.5;
                    const double across = (centreX / scale - index * columnWidth) / columnWidth;
                    const double value =
                        (centreY - shift * scale) / scale / kScanRect.height * range + descriptor.valueTop;
                    // The coverage already contains the alpha, so weighting by source alpha again
                    // would darken the translucent parts.
                    return blendPremultiplied(polyScanAA(column, descriptor, scale, value,
                                                         roundAway(across * (scale - 1)),
                                                         std::abs(range) / kScanRect.height / scale));
                };
                EXPECT_TRUE(nearlyEqual(drawn(setting,
                                              [&](const MetalCanvas& canvas) {
                                                  EXPECT_EQ(canvas.as<IDrawDevicePolyScanAA>()->fillPolyScanAA(
                                                                kScanRect, descriptor, kColumnsAA, kColumns),
                                                            resultOk);
                                              }),
                                        expected(setting, model)))
                    << setting << ", flags " << flags << ", background " << std::hex << back;
            }
        }
    }
}

TEST(MetalPolyScan, ManyColumnsAreDrawnInBatchesAndBadRecordsAreRefused) {
    // More columns than fit one draw's inline bytes, in either variant: every column must show.
    const std::vector<PlainColumn> plain(500, PlainColumn{{0, 0, 100, 100, 1}});
    const std::vector<ColumnAA> smooth(300, ColumnAA{{0, 0, 0, 0}, -100, 100, 1});
    const Setting setting{1, false};
    for (const uint32 flags : {0u, uint32{PolyScanDescriptor::kNoFrame}}) {
        const PolyScanDescriptor descriptor{0, 16, 0xFF0000FF, kRed, kGreen, flags};
        const Picture picture = drawn(setting, [&](const MetalCanvas& canvas) {
            const auto scans = canvas.as<IDrawDevicePolyScanAA>();
            EXPECT_EQ(scans->fillPolyScan({0, 0, 8, 16}, descriptor, plain.data(), 500), resultOk);
            EXPECT_EQ(scans->fillPolyScanAA({8, 0, 8, 16}, descriptor, smooth.data(), 300), resultOk);
            // A null pointer is an error only if the count promises columns; with a count of 0
            // there is nothing to read and the call succeeds. The calls come after the good ones
            // in the same frame, so the pixels below also show that they painted nothing over
            // them.
            EXPECT_EQ(scans->fillPolyScan(kScanRect, descriptor, nullptr, 3), resultInvalidArgument);
            EXPECT_EQ(scans->fillPolyScanAA(kScanRect, descriptor, nullptr, 3), resultInvalidArgument);
            EXPECT_EQ(scans->fillPolyScan(kScanRect, descriptor, nullptr, 0), resultOk);
        });
        // Columns are narrower than a pixel: 8 / 500 = 0.016 units for the plain ones. The three
        // pixels show the plain columns 31 and 468 and the smooth column 281, so early and late
        // records are both checked.
        EXPECT_EQ(picture.at(0, 7), kRed);
        EXPECT_EQ(picture.at(7, 15), kRed);
        EXPECT_EQ(picture.at(15, 8), kRed) << "flags " << flags;
    }
}

TEST(MetalPolyScan, ColumnsCoverTheRowsOfTheirValuesWorkedOutByHand) {
    // Values run from 0 at the top to 16 at the bottom, one to each unit, so a row's values are its y range.
    const Color back = 0xFF3366CC, fill = 0xFFFF8000, frame = 0xFF00A040;
    // Half of 0x33, 0x66 and 0xCC, the first rounded up from 25.5. Alpha is not scaled.
    const Color halfBack = 0xFF1A3366;
    const PlainColumn plain{{2, 4, 10, 12, 0.5f}};
    const ColumnAA band{{0, 0, 0, 0}, 4.25f, 10.5f, 1};
    const struct {
        float scale;
        std::vector<std::pair<int, Color>> plainRows;
        /// The alpha of the band's fill, of full orange, by row.
        std::vector<std::pair<int, uint32>> bandRows;
    } cases[] = {
        {1,
         {{0, halfBack},
          {1, halfBack},
          {2, frame},
          {3, frame},
          {4, fill},
          {9, fill},
          {10, frame},
          {11, frame},
          {12, halfBack},
          {15, halfBack}},
         // Row 4 holds the values from 4 to 5, three quarters of them in the band; row 10 half.
         {{3, 0}, {4, 191}, {5, 255}, {9, 255}, {10, 128}, {11, 0}}},
        {2,
         {{3, halfBack}, {4, frame}, {7, frame}, {8, fill}, {19, fill}, {20, frame}, {23, frame}, {24, halfBack}},
         {{7, 0}, {8, 128}, {9, 255}, {20, 255}, {21, 0}}},
    };
    for (const auto& [scale, plainRows, bandRows] : cases) {
        const Picture picture = drawn({scale, false}, [&](const MetalCanvas& canvas) {
            const auto scans = canvas.as<IDrawDevicePolyScanAA>();
            EXPECT_EQ(scans->fillPolyScan({0, 0, 8, 16}, {0, 16, back, fill, frame, 0}, &plain, 1), resultOk);
            // The band has no background and no frame, so the alpha in the target is the band's
            // coverage alone.
            EXPECT_EQ(
                scans->fillPolyScanAA({8, 0, 8, 16}, {0, 16, 0, fill, frame, PolyScanDescriptor::kNoFrame}, &band, 1),
                resultOk);
        });
        for (const auto& [row, color] : plainRows)
            EXPECT_TRUE(nearlyEqual({1, {picture.at(2, row)}}, {1, {color}}, 1)) << "row " << row << " at " << scale;
        for (const auto& [row, alpha] : bandRows) {
            // The target holds colour weighted by alpha. For 191, red is 191 and green is (191 *
            // 128 + 127) / 255 = 96, which makes 0xBFBF6000.
            const Color premultiplied = alpha << 24 | (alpha * 0xFF / 255) << 16 | (alpha * 0x80 + 127) / 255 << 8;
            // The column is chosen at unit 12, in the middle of the band's rectangle, at both
            // scales.
            EXPECT_TRUE(nearlyEqual({1, {picture.at(static_cast<int>(12 * scale), row)}}, {1, {premultiplied}}, 1))
                << "band row " << row << " at " << scale;
        }
    }
}

// Rectangle frames with round joins: four line caps at the corners, and the edges as a batch of fast lines.
TEST(MetalRectangles, RoundCornersAreCutPerSample) {
    const VRect<double> rect{3, 4, 9, 7};
    const double half = 1.5;
    for (const Setting& setting : kSettings) {
        // At scale 1 without samples the CoreGraphics picture is used instead.
        if (setting.scale == 1 && !setting.multisample)
            continue;
        const double x0 = std::floor(rect.x), y0 = std::floor(rect.y);
        const double x1 = std::floor(rect.x + rect.width), y1 = std::floor(rect.y + rect.height);
        const auto model = [&](double px, double py) -> Rgba {
            const double x = px / setting.scale, y = py / setting.scale;
            const auto within = [](double v, double low, double high) { return low <= v && v < high; };
            // The four edges, each a quad of the pen's width.
            bool covered = ((within(x, x0 - half, x0 + half) || within(x, x1 - half, x1 + half)) &&
                            within(y, y0 + half, y1 - half)) ||
                           ((within(y, y0 - half, y0 + half) || within(y, y1 - half, y1 + half)) &&
                            within(x, x0 + half, x1 - half));
            // Each entry is a corner and the direction that points out of the rectangle there.
            for (const auto& [cx, cy, dx, dy] : {std::array{x0, y0, -1.0, -1.0}, std::array{x0, y1, -1.0, 1.0},
                                                 std::array{x1, y1, 1.0, 1.0}, std::array{x1, y0, 1.0, -1.0}}) {
                if (!within(x, cx - half, cx + half) || !within(y, cy - half, cy + half))
                    continue;
                // The texture coordinate runs against the position within the cap's quad.
                const double u = -(x - cx) / half, v = -(y - cy) / half;
                // The second test keeps the whole cap except the triangle at its outer corner, and
                // the circle gives part of that triangle back, which leaves a rounded corner. At
                // the top left, the outermost point gives 2 for the circle and 3 for the second
                // test and is cut, while 0.7 of the way out gives 0.98 for the circle and is kept.
                covered = covered || u * u + v * v <= 1 || 1 - (dx * u + dy * v) <= 2;
            }
            return covered ? Rgba::of(kBlue) : Rgba{};
        };
        const Picture picture = drawn(setting, [&](const MetalCanvas& canvas) {
            canvas->setPenColor(kBlue);
            canvas->setPenWidth(2 * half);
            canvas->setLineStyle({.join = LineStyle::kJoinRound});
            canvas->drawRect(rect, kFrame);
        });
        EXPECT_TRUE(nearlyEqual(picture, expected(setting, model))) << setting;
    }
}

TEST(MetalRectangles, FramedFastRectanglesDiscardTheirInside) {
    const VRect<double> rects[] = {{2, 2, 8, 6}, {4.3, 10.6, 9.4, 3.2}};
    for (const Setting& setting : kSettings) {
        const double scale = setting.scale, pen = 1.5;
        const auto model = [&](double px, double py) -> Rgba {
            Rgba shown = Rgba::of(kWhite);
            for (const VRect<double>& rect : rects) {
                // The quad is the rectangle grown by half the pen, on whole pixels; its texture runs from -1 to 1.
                const double left = roundAway((rect.x - pen / 2) * scale - 0.5);
                const double top = roundAway((rect.y - pen / 2) * scale - 0.5);
                const double right = roundAway((rect.x + rect.width + pen / 2) * scale - 0.5);
                const double bottom = roundAway((rect.y + rect.height + pen / 2) * scale - 0.5);
                if (px < left || px >= right || py < top || py >= bottom)
                    continue;
                // The texture is read at the pixel's centre and the quad lies on whole pixels, so
                // four samples give the same picture as one.
                const double u = 2 * (std::floor(px) + 0.5 - left) / (right - left) - 1;
                const double v = 2 * (std::floor(py) + 0.5 - top) / (bottom - top) - 1;
                // The frame's thickness is set against the rectangle's own size, not the grown
                // quad's. For the first rectangle 2 * 1.5 / 8 = 0.375, so u has to be at least
                // 0.625 from the middle: pixels 1 and 2 have 0.89 and 0.67 and are painted, pixel
                // 3 has 0.44 and is not.
                if (2 * pen / rect.width >= 1 - std::abs(u) || 2 * pen / rect.height >= 1 - std::abs(v))
                    shown = Rgba::of(0xFFC02060);
            }
            return shown;
        };
        const Picture picture = drawn(setting, [&](const MetalCanvas& canvas) {
            canvas.fill({0, 0, kSide, kSide}, kWhite);
            // The batch is created with -1 in place of a count and still has to take both
            // rectangles.
            const auto batch = adopt(canvas->createFastRects(-1));
            for (const VRect<double>& rect : rects)
                batch->addRect(rect);
            // Frames are opaque whatever the pen's alpha.
            canvas->setPenColor(0x80C02060);
            canvas->setPenWidth(pen);
            EXPECT_EQ(canvas->drawFastRects(batch.get(), kFrame), resultOk);
        });
        EXPECT_TRUE(nearlyEqual(picture, expected(setting, model))) << setting;
    }
}

/// Two fast lines of a 2.5 wide pen, one slanted and one upright.
constexpr VPoint<double> kFastLines[][2] = {{{2.2, 3.1}, {12.7, 9.4}}, {{14.3, 1.2}, {14.3, 15.1}}};
constexpr double kFastLinePen = 2.5;

void drawFastLines(const Canvas& canvas, Color color) {
    canvas->setPenColor(color);
    canvas->setPenWidth(kFastLinePen);
    const auto lines = adopt(canvas->createFastLines(static_cast<int32>(std::size(kFastLines))));
    for (const auto& [start, end] : kFastLines)
        lines->addLine(start, end);
    canvas->drawFastLines(lines.get());
}

/// Whether a point lies on the band of half width `half` around the segment from `start` to `end`.
bool onSegment(double x, double y, VPoint<double> start, VPoint<double> end, double half) {
    const double dx = end.x - start.x, dy = end.y - start.y, length = std::hypot(dx, dy);
    const double along = ((x - start.x) * dx + (y - start.y) * dy) / (length * length);
    const double across = std::abs((x - start.x) * dy - (y - start.y) * dx) / length;
    return along >= 0 && along < 1 && across < half;
}

/// The pattern of a dashed line at `u`, from 0 to 1 along it: whether its piece there is painted.
bool dashPainted(double u, const std::vector<double>& ends, double phase) {
    const double total = ends.back();
    const double position = std::fmod(u + phase, total);
    // An odd number of lengths makes dashes and gaps change places in every second repetition.
    // With lengths 1.8, 2.3 and 0.9, position 2 is in the second piece, a gap, but position 7, the
    // same place one repetition later, is painted.
    const bool swapped = ends.size() % 2 == 1 && static_cast<long>(std::floor((u + phase) / total)) % 2 == 1;
    for (size_t i = 0; i < ends.size(); ++i) {
        if (position < ends[i])
            return (i % 2 == 1) == swapped;
    }
    return true;
}

TEST(MetalShapes, EachPipelineDrawsWhatItsShaderComputes) {
    const Color opaque = 0xFF3080C0, translucent = 0x80FF4000;
    const VRect<double> box{10.4, 2.3, 3, 5.5};
    // Models get pixels and the scale, since some pipelines settle on whole pixels and others keep
    // exact units. draw takes the plain Canvas, so it can use only what every canvas offers.
    const struct {
        const char* name;
        std::function<void(const Canvas&)> draw;
        std::function<Rgba(double x, double y, double scale)> model;
    } cases[] = {
        {"a fill, whose corners go to the nearest pixel, blending its alpha into itself",
         [&](const Canvas& canvas) { canvas.fill(box, translucent); },
         [&](double x, double y, double scale) {
             // With one sample this selects the same pixels as the fast rectangle below, at scale
             // 1 those from 10 to 12 across and 2 to 7 down. The two differ with four samples,
             // where this fill has no partly covered pixels.
             const bool inside = x >= std::round(box.x * scale) && x < std::round((box.x + box.width) * scale) &&
                                 y >= std::round(box.y * scale) && y < std::round((box.y + box.height) * scale);
             return inside ? blendSourceAlpha(Straight::of(translucent)) : Rgba{};
         }},
        {"a fast rectangle, which keeps its corners",
         [&](const Canvas& canvas) {
             const auto batch = adopt(canvas->createFastRects(1));
             batch->addRect(box);
             canvas->setBrushColor(opaque);
             canvas->drawFastRects(batch.get(), kFill);
         },
         [&](double x, double y, double scale) {
             x /= scale, y /= scale;
             const bool inside = x >= box.x && x < box.x + box.width && y >= box.y && y < box.y + box.height;
             return inside ? Rgba::of(opaque) : Rgba{};
         }},
        {"a mitred frame, the pen's width across the edge",
         [&](const Canvas& canvas) {
             canvas->setPenColor(opaque);
             canvas->setPenWidth(1.5);
             canvas->drawRect({3.1, 2.6, 9.2, 8.3}, kFrame);
         },
         [&](double x, double y, double scale) {
             x /= scale, y /= scale;
             // A negative grow shrinks the rectangle. The frame is what lies within half a pen
             // outside the edge but not within the part more than half a pen inside it.
             const auto within = [&](double grow) {
                 return x >= 3.1 - grow && x < 12.3 + grow && y >= 2.6 - grow && y < 10.9 + grow;
             };
             return within(0.75) && !within(-0.75) ? Rgba::of(opaque) : Rgba{};
         }},
        {"fast lines, each a quad of the pen's width", [&](const Canvas& canvas) { drawFastLines(canvas, opaque); },
         [&](double x, double y, double scale) {
             x /= scale, y /= scale;
             const bool inside = std::ranges::any_of(
                 kFastLines, [&](const auto& line) { return onSegment(x, y, line[0], line[1], kFastLinePen / 2); });
             return inside ? Rgba::of(opaque) : Rgba{};
         }},
        {"a dashed line of three lengths, which swap their roles in every other repetition",
         [&](const Canvas& canvas) {
             canvas->setDrawAntialiased(false);
             canvas->setPenColor(opaque);
             canvas->setPenWidth(2);
             // The offset and the lengths are in units, not in multiples of the pen's width, as
             // the fractions in the model show.
             canvas->setLineStyle({.dashOffset = 1.5, .dashCount = 3, .dashLengths = {1.8, 2.3, 0.9}});
             canvas->drawLine({1.5, 8}, {15.1, 8});
         },
         [&](double x, double y, double scale) {
             const double length = 15.1 - 1.5;
             if (!onSegment(x / scale, y / scale, {1.5, 8}, {15.1, 8}, 1))
                 return Rgba{};
             // The pattern is read once per pixel, at its centre.
             const double u = std::floor(((std::floor(x) + 0.5) / scale - 1.5) / length * 1e5) * 1e-5;
             const std::vector<double> ends = {1.8 / length, 4.1 / length, 5.0 / length};
             return dashPainted(u, ends, 1.5 / length) ? Rgba::of(opaque) : Rgba{};
         }},
        {"a dashed line with square caps, which lengthen the dashes at the cost of the gaps",
         [&](const Canvas& canvas) {
             canvas->setDrawAntialiased(false);
             canvas->setPenColor(opaque);
             canvas->setPenWidth(1);
             canvas->setLineStyle({.cap = LineStyle::kCapSquare, .dashCount = 2, .dashLengths = {2, 3}});
             canvas->drawLine({14.5, 5.3}, {2.5, 5.3});
         },
         [&](double x, double y, double scale) {
             // Drawn from its left end, extended by half the pen at both.
             const double length = 13, cap = 2 * 0.5 / length;
             if (!onSegment(x / scale, y / scale, {2, 5.3}, {15, 5.3}, 0.5))
                 return Rgba{};
             const double u = std::floor(((std::floor(x) + 0.5) / scale - 2) / length * 1e5) * 1e-5;
             // Each dash grows by the pen's width, but the sum of the pattern stays 5 units. From
             // x = 2 this paints 2 to 5, leaves 5 to 7 empty, and paints again from 7 to 10. The
             // phase is 0 because the start of the line has moved out with the cap.
             const std::vector<double> ends = {2 / length + cap, 5 / length};
             return dashPainted(u, ends, 0) ? Rgba::of(opaque) : Rgba{};
         }},
        {"an antialiased line, fading over the last pixel of its half width",
         [&](const Canvas& canvas) {
             canvas->setDrawAntialiased(true);
             canvas->setPenColor(opaque);
             canvas->setPenWidth(3.2);
             canvas->drawLine({2.3, 3.4}, {13.6, 12.2});
         },
         [&](double x, double y, double scale) {
             // The quad has straight ends and is cut per sample, while the fade below is the same
             // for all covered samples of a pixel.
             if (!onSegment(x / scale, y / scale, {2.3, 3.4}, {13.6, 12.2}, 1.6))
                 return Rgba{};
             // Measured from the pixel's centre to the nearest point of the segment.
             const double cx = std::floor(x) + 0.5, cy = std::floor(y) + 0.5;
             const double sx = 2.3 * scale, sy = 3.4 * scale, dx = 11.3 * scale, dy = 8.8 * scale;
             const double t = std::clamp(((cx - sx) * dx + (cy - sy) * dy) / (dx * dx + dy * dy), 0.0, 1.0);
             const double distance = std::hypot(cx - sx - t * dx, cy - sy - t * dy);
             const double half = 1.6 * scale;
             Straight c = Straight::of(opaque);
             // The fade runs from full at half a pixel inside the edge to nothing on it. At scale
             // 1 the edge is at 1.6, so a distance of 1.35 gives 0.5, and the blend then leaves a
             // quarter of the alpha in the target.
             if (distance >= half - 0.5)
                 c.a *= saturate(2 * (half - distance));
             return blendSourceAlpha(c);
         }},
        {"a clear, which writes transparency inside the clip only",
         [&](const Canvas& canvas) {
             canvas.fill({0, 0, kSide, kSide}, opaque);
             // From the corner: with four samples, lavapipe lets some samples of the row and column before a
             // scissor through.
             canvas->setClip({0, 0, 7.3, 9.6});
             canvas->clearRect({0, 0, kSide, kSide});
         },
         [&](double x, double y, double scale) {
             // The clip's far corner is truncated to whole pixels.
             const bool cleared = x < std::floor(7.3 * scale) && y < std::floor(9.6 * scale);
             return cleared ? Rgba{} : Rgba::of(opaque);
         }},
    };
    for (const auto& [name, draw, model] : cases) {
        for (const Setting& setting : kSettings) {
            EXPECT_TRUE(nearlyEqual(drawn(setting, draw),
                                    expected(setting, [&](double x, double y) { return model(x, y, setting.scale); })))
                << name << ", " << setting;
        }
    }
}

TEST(MetalShapes, OneSampleAgreesWithQuartzWithoutAntialiasing) {
    // Each pixel is covered or not by its centre, on either device, so the pictures agree exactly.
    const Color opaque = 0xFF3080C0;
    const struct {
        const char* name;
        std::function<void(const Canvas&)> draw;
    } cases[] = {
        {"a fast rectangle",
         [&](const Canvas& canvas) {
             const auto batch = adopt(canvas->createFastRects(1));
             batch->addRect({10.4, 2.3, 3, 5.6});
             canvas->setBrushColor(opaque);
             canvas->drawFastRects(batch.get(), kFill);
         }},
        {"a mitred frame",
         [&](const Canvas& canvas) {
             canvas->setPenColor(opaque);
             canvas->setPenWidth(1.5);
             canvas->drawRect({3.1, 2.6, 9.2, 8.3}, kFrame);
         }},
        // Its corners go to whole units first, so these are whole already.
        {"a frame with round joins",
         [&](const Canvas& canvas) {
             canvas->setPenColor(opaque);
             canvas->setPenWidth(3.2);
             canvas->setLineStyle({.join = LineStyle::kJoinRound});
             canvas->drawRect({3, 4, 9, 7}, kFrame);
         }},
        {"fast lines", [&](const Canvas& canvas) { drawFastLines(canvas, opaque); }},
        {"a dashed line of three lengths",
         [&](const Canvas& canvas) {
             canvas->setPenColor(opaque);
             canvas->setPenWidth(2);
             canvas->setLineStyle({.dashOffset = 1.3, .dashCount = 3, .dashLengths = {1.8, 2.3, 0.9}});
             canvas->drawLine({1.3, 8.2}, {15.1, 8.2});
         }},
        {"a dashed line with square caps",
         [&](const Canvas& canvas) {
             canvas->setPenColor(opaque);
             canvas->setPenWidth(1);
             canvas->setLineStyle({.cap = LineStyle::kCapSquare, .dashCount = 2, .dashLengths = {2, 3}});
             canvas->drawLine({14.5, 5.3}, {2.5, 5.3});
         }},
    };
    for (const auto& [name, draw] : cases) {
        for (const float scale : {1.0f, 2.0f}) {
            const auto side = static_cast<int>(kSide * scale);
            const OffscreenCanvas cpu{static_cast<double>(side), static_cast<double>(side)};
            // This canvas is made in pixels, so the scale goes into its transform. The Metal
            // canvas gets its scale when it is made.
            cpu->concatTransformMatrix({scale, 0, 0, scale, 0, 0});
            cpu->setDrawAntialiased(false);
            draw(cpu);
            const Picture gpu = drawn({scale, false}, [&](const MetalCanvas& canvas) {
                canvas->setDrawAntialiased(false);
                draw(canvas);
            });
            // Two empty pictures would also be equal, so the comparison means something only if
            // the Metal device has painted.
            EXPECT_NE(gpu.inkedBounds(), VRect<double>{}) << name;
            EXPECT_TRUE(nearlyEqual(gpu, cpu.picture())) << name << " at scale " << scale;
        }
    }
}

TEST(MetalShapes, TheFinalBlitCopiesTheFrameUpright) {
    for (const Setting& setting : kSettings) {
        const MetalCanvas canvas{static_cast<uint32>(kSide * setting.scale), setting.scale};
        canvas.as<IMetalDebugDrawDevice>()->setAntialiasing(setting.multisample);
        const auto side = static_cast<uint32_t>(kSide * setting.scale);
        // The layer has the target's size in pixels, so the blit copies pixel for pixel without
        // scaling.
        const auto drawable = adopt(korvaluneCreateMetalLayer(canvas.gpu.get(), nullptr, side, side))->nextDrawable();
        // The frame is driven by hand here: begin, draw, blit to the drawable, and only then read
        // both pictures.
        ASSERT_EQ(canvas.as<IMetalDrawDevice>()->beginFrame(), resultOk);
        // The red bar lies near the top and the ellipse below the middle, so a copy turned upside
        // down would not match.
        canvas.fill({1, 1, 9, 3}, kRed);
        canvas->drawEllipse({4, 6, 11, 7}, kFill);
        ASSERT_EQ(canvas.as<IMetalDrawDevice>()->finalBlit(drawable.get(), nullptr), resultOk);
        // The pixels have to be identical; unlike the comparisons with a model, this one allows no
        // tolerance.
        EXPECT_EQ(readPixels(drawable->texture()), canvas.picture().pixels) << setting;
    }
}

TEST(MetalState, ScalesTheTransformButNotItsTranslationAndHasNoMasks) {
    const MetalCanvas canvas{8, 2};
    const VTransform<double> rotation{0, -1, 1, 0, 3, 4};
    canvas->concatTransformMatrix(rotation);
    VTransform<double> reported;
    ASSERT_EQ(canvas.as<IDrawDeviceExt2>()->getTransformMatrix(reported), resultOk);
    // The four factors come back doubled by the scale of 2, while the translation stays 3 and 4.
    // Code that reads the transform and sets it again has to allow for that.
    EXPECT_EQ(reported, (VTransform<double>{0, -2, 2, 0, 3, 4}));
    // The bitmap is a single white pixel over a rectangle of one unit, so the refusal is about
    // masks as such and not about an empty argument.
    EXPECT_EQ(
        canvas.as<IDrawDeviceExt1>()->setClippingMask(canvas.bitmap({1, {kWhite}}).get(), {0, 0, 1, 1}, nullptr, false),
        resultNotImplemented);
}

} // namespace
} // namespace Korvalune::Testing

/*
 * Blends a paint over a block of pixels with vector code that Highway compiles for several
 * instruction sets and chooses between at run time. The entry point dispatches to blendBlock,
 * which picks the blendPaint overload for the kind of paint. These overloads walk the block row by
 * row and a row in groups of pixels, and scale the paint by opacity and coverage before it is laid
 * over the target. Gradients turn pixel positions into locations on a colour ramp, while images
 * are copied, scaled in strips or sampled pixel by pixel, depending on their matrix.
 */
#include "platform/raster/Blend.h"

#undef HWY_TARGET_INCLUDE
// Highway includes this path again for its other targets, so the code down to HWY_ONCE is compiled
// repeatedly, in a different HWY_NAMESPACE each time.
#define HWY_TARGET_INCLUDE "platform/raster/Blend.cpp"
#include <hwy/foreach_target.h>

#include "platform/raster/Lanes.h"

// Code from here to HWY_AFTER_NAMESPACE may use the target's instructions. Lambdas do not reliably
// inherit that, which is why those with vector code carry HWY_ATTR.
HWY_BEFORE_NAMESPACE();
namespace Korvalune::Platform::Raster::HWY_NAMESPACE {

/// An upright image is scaled in strips this wide, whose tables lie on the stack.
constexpr int kStripWidth = 512;

/// Calls `body(y, pixels, coverage)` for each row.
template <typename Body>
HWY_INLINE void forEachRow(const Block block, Body body) {
    uint8_t* row = block.pixels;
    for (int y = block.box.top; y < block.box.bottom; ++y, row += block.bytesPerRow)
        body(y, row, block.coverage.from(0, y - block.box.top).data);
}

/// Lays `shade(firstPixel, group)` over a row. What is not covered is not shaded.
template <typename Shade>
HWY_INLINE void shadeRow(const Block& block, uint8_t* row, const uint8_t* coverage, Shade shade) {
    const uint8_t opacity = block.opacity;
    forEachGroup(static_cast<size_t>(block.box.width()), [&](size_t i, auto group) HWY_ATTR {
        Pixels covered = hn::Zero(kWords);
        if (coverage) {
            covered = group.loadCoverage(coverage + i);
            // A group without any coverage leaves before the costly shading, and its target pixels
            // are not written.
            if (allEqual(covered, 0))
                return;
        }
        Pixels source = shade(i, group);
        if (opacity != 255)
            source = scale(source, hn::Set(kWords, opacity));
        if (coverage)
            source = scale(source, covered);
        group.store(over(source, group.load(row + 4 * i)), row + 4 * i);
    });
}

// Paint is sampled at pixel centres: the pixel in column 3 is looked up at x = 3.5.
HWY_INLINE Point firstCenter(const Block& block, int y) {
    return {block.box.left + 0.5, y + 0.5};
}

/// Limited, so that squares of what is made from it stay finite.
HWY_INLINE Floats broadcast(double number) {
    return hn::Set(kFloats, static_cast<float>(limited(number, -1e10, 1e10)));
}

// Positions are worked out from the pixel's index instead of by repeated adding, so rounding
// errors do not pile up along a row. With start 10, step 0.5 and first pixel 8, the lanes hold 14,
// 14.5, 15 and so on.
HWY_INLINE Floats along(Floats start, Floats step, size_t firstPixel) {
    const Floats pixel =
        hn::Add(hn::Iota(kFloats, 0), hn::Set(kFloats, static_cast<float>(static_cast<int>(firstPixel))));
    return hn::Add(start, hn::Mul(pixel, step));
}

HWY_INLINE Floats clamped(Floats numbers, float low, float high) {
    return hn::Min(hn::Max(numbers, hn::Set(kFloats, low)), hn::Set(kFloats, high));
}

// The offsets count bytes, so callers shift pixel indices left by two first.
HWY_INLINE Pixels gather(const void* base, Ints byteOffsets) {
    return hn::GatherOffset(kWords, static_cast<const uint32_t*>(base), byteOffsets);
}

void blendPaint(const Block& block, const SolidPaint& paint) {
    // Opacity is worked into the colour once, before the rows, which leaves only the coverage to
    // multiply for each pixel.
    const Pixels color = scale(hn::Set(kWords, paint.color), hn::Set(kWords, block.opacity));
    const auto width = static_cast<size_t>(block.box.width());
    if (!block.coverage.data) {
        forEachRow(block, [&](int, uint8_t* row, const uint8_t*) HWY_ATTR { fillRow(row, width, color); });
        return;
    }
    forEachRow(block, [&](int, uint8_t* row, const uint8_t* coverage) HWY_ATTR {
        forEachGroup(width, [&](size_t i, auto group) HWY_ATTR {
            group.store(over(scale(color, group.loadCoverage(coverage + i)), group.load(row + 4 * i)), row + 4 * i);
        });
    });
}

void blendPaint(const Block& block, const ErasePaint&) {
    const auto width = static_cast<size_t>(block.box.width());
    // An amount to scale by is one number from 0 to 255 in a pixel's whole word, so a plain
    // subtraction gives the part that remains. At full opacity, a coverage of 64 leaves 191 of
    // 255.
    const Pixels opacity = hn::Set(kWords, block.opacity), all = hn::Set(kWords, 255);
    forEachRow(block, [&](int, uint8_t* row, const uint8_t* coverage) HWY_ATTR {
        // Erasing everything leaves transparent pixels, which are all zero bytes, so nothing has
        // to be read.
        if (!coverage && block.opacity == 255) {
            std::memset(row, 0, 4 * width);
            return;
        }
        forEachGroup(width, [&](size_t i, auto group) HWY_ATTR {
            const Pixels erased = coverage ? scale(group.loadCoverage(coverage + i), opacity) : opacity;
            group.store(scale(group.load(row + 4 * i), hn::Sub(all, erased)), row + 4 * i);
        });
    });
}

// Both ends belong to the range. NaN fails the comparisons, so a location that does not exist
// counts as outside.
HWY_INLINE auto isWithin(const GradientRange& range, Floats locations) {
    return hn::And(hn::Ge(locations, hn::Set(kFloats, range.low)), hn::Le(locations, hn::Set(kFloats, range.high)));
}

/// Finds a gradient's colours. It works them out while they stay in one run of the ramp, as neighbours mostly do.
class RampReader {
public:
    explicit RampReader(const GradientRange& range) : range(range), run(range.ramp->runs.data()) {}

    HWY_INLINE Pixels colorsAt(Floats locations) {
        const auto within = isWithin(range, locations);
        // Locations outside the range, NaN among them, become 0 here so that they still give a
        // valid index. The mask turns their colours transparent at the end.
        const Floats steps = hn::Mul(hn::IfThenElseZero(within, locations), hn::Set(kFloats, ColorRamp::kSteps));
        // Index 0 is for locations below 0 and kSteps + 1 for those from 1 upwards; the steps
        // between them take 1 to kSteps.
        const Floats index = hn::Floor(clamped(hn::Add(steps, hn::Set(kFloats, 1)), 0, ColorRamp::kSteps + 1));
        return hn::IfThenElseZero(hn::RebindMask(kWords, within), colorsOf(index));
    }

private:
    HWY_INLINE Pixels colorsOf(Floats index) {
        const Floats first = hn::Set(kFloats, run->first);
        if (HWY_UNLIKELY(
                !hn::AllTrue(kFloats, hn::And(hn::Ge(index, first), hn::Le(index, hn::Set(kFloats, run->last)))))) {
            const ColorRamp& ramp = *range.ramp;
            const Ints whole = hn::ConvertTo(kInts, index);
            // This group is gathered from the full ramp, which serves any mix of indices. The run
            // of its first lane is merely a guess for the next group, so a wrong guess costs time
            // but not correctness.
            run = &ramp.runs[ramp.runIndices[static_cast<size_t>(hn::GetLane(whole))]];
            return hn::GatherIndex(kWords, ramp.pixels.data(), whole);
        }
        const Floats steps = hn::Sub(index, first);
        const auto channel = [&](size_t i) HWY_ATTR {
            return hn::Add(hn::Set(kFloats, run->start[i]), hn::Mul(hn::Set(kFloats, run->change[i]), steps));
        };
        // Adding 2 ^ 23 leaves the nearest integer in the low bits, under an exponent that the shifts drop.
        const auto byte = [](Floats value)
                              HWY_ATTR { return hn::BitCast(kWords, hn::Add(value, hn::Set(kFloats, 0x1p23f))); };
        // Alpha is on a scale of 255 and the colours are fractions, so their product is the
        // premultiplied byte: 0.5 at alpha 200 gives 100.
        const Floats alpha = channel(3);
        // As a float, 2 ^ 23 + 100 has the bits 0x4B000064. Shifting by 8 pushes out the 0x4B, but
        // blue is not shifted and needs the mask instead.
        const Pixels blue = hn::And(byte(hn::Mul(channel(0), alpha)), hn::Set(kWords, 0xFF));
        return hn::Or(hn::Or(blue, hn::ShiftLeft<8>(byte(hn::Mul(channel(1), alpha)))),
                      hn::Or(hn::ShiftLeft<16>(byte(hn::Mul(channel(2), alpha))), hn::ShiftLeft<24>(byte(alpha))));
    }

    const GradientRange range;
    // The run that the latest lookup ended with. It carries over from group to group and from row
    // to row, so a reader has state and is not to be shared between threads.
    const ColorRamp::Run* run;
};

void blendPaint(const Block& block, const LinearPaint& paint) {
    RampReader reader(paint.range);
    // The location is the x coordinate in the gradient's space. Along a row it changes by `a` for
    // each pixel, and y does not matter.
    const Floats step = broadcast(paint.toGradient.a);
    forEachRow(block, [&](int y, uint8_t* row, const uint8_t* coverage) HWY_ATTR {
        const Floats start = broadcast(paint.toGradient.map(firstCenter(block, y)).x);
        shadeRow(block, row, coverage, [&](size_t i, auto) HWY_ATTR { return reader.colorsAt(along(start, step, i)); });
    });
}

void blendPaint(const Block& block, const RadialPaint& paint) {
    // The location t solves a t² - 2 b t + c = 0.
    const GradientRange range = paint.range;
    RampReader reader(range);
    // The circle at t has its centre at t · step and the radius `radius` + t · growth. Setting the
    // distance from a point p to that centre equal to the radius and squaring gives a = step² -
    // growth², b = p · step + radius · growth and c = p² - radius².
    const double quadratic = dot(paint.step, paint.step) - paint.growth * paint.growth;
    const Floats a = broadcast(quadratic), stepX = broadcast(paint.step.x), stepY = broadcast(paint.step.y);
    const Floats radiusByGrowth = broadcast(paint.radius * paint.growth),
                 radiusSquared = broadcast(paint.radius * paint.radius);
    const Floats dx = broadcast(paint.toGradient.a), dy = broadcast(paint.toGradient.b);
    const Floats nowhere = hn::Set(kFloats, -std::numeric_limits<float>::infinity());
    forEachRow(block, [&](int rowY, uint8_t* row, const uint8_t* coverage) HWY_ATTR {
        const Point start = paint.toGradient.map(firstCenter(block, rowY));
        const Floats startX = broadcast(start.x), startY = broadcast(start.y);
        shadeRow(block, row, coverage, [&](size_t i, auto) HWY_ATTR {
            const Floats x = along(startX, dx, i), y = along(startY, dy, i);
            const Floats b = hn::Add(hn::Add(hn::Mul(x, stepX), hn::Mul(y, stepY)), radiusByGrowth);
            const Floats c = hn::Sub(hn::Add(hn::Mul(x, x), hn::Mul(y, y)), radiusSquared);
            Floats discriminant = hn::Sub(hn::Mul(b, b), hn::Mul(a, c));
            // When one circle lies inside the other, every point has a location, whatever rounding says.
            if (quadratic < 0)
                discriminant = hn::Max(discriminant, hn::Zero(kFloats));
            // This form of the roots stays exact as `a` vanishes; a root that does not exist is NaN or infinite.
            const Floats q = hn::Add(b, hn::CopySign(hn::Sqrt(discriminant), b));
            // With step 0, radius 0 and growth 10, the point (3, 4) has a = -100, b = 0 and c =
            // 25. Then q is 50 and the roots are -0.5 and 0.5; the larger is right, as the circle
            // there has radius 5.
            const Floats first = hn::Div(q, a), second = hn::Div(c, q);
            // The larger root within the range wins, because later circles cover earlier ones. A
            // root outside it, or NaN, is replaced by minus infinity first so that it cannot win
            // or upset the maximum.
            return reader.colorsAt(hn::Max(hn::IfThenElse(isWithin(range, first), first, nowhere),
                                           hn::IfThenElse(isWithin(range, second), second, nowhere)));
        });
    });
}

/// From `a` towards `b` by a fraction of 256.
HWY_INLINE Pixels mix(Pixels a, Pixels b, Halves weight) {
    // Two channels are handled at a time in 16-bit halves. The two weights add up to 256, so the
    // largest sum is 255 · 256 + 128 = 65408, which still fits. From 100 to 200 with weight 64
    // gives 32128, and its high byte is 125.
    const Halves rest = hn::Sub(hn::Set(kHalves, 256), weight), half = hn::Set(kHalves, 128);
    const Halves even = hn::Add(hn::Add(hn::Mul(evenBytes(a), rest), hn::Mul(evenBytes(b), weight)), half);
    const Halves odd = hn::Add(hn::Add(hn::Mul(oddBytes(a), rest), hn::Mul(oddBytes(b), weight)), half);
    // The result is the high byte of each half: even channels move down into place, odd ones are
    // there already.
    return hn::BitCast(kWords, hn::Or(hn::ShiftRight<8>(even), hn::And(odd, hn::Set(kHalves, 0xFF00))));
}

/// The two pixels on either side of a position along one axis of an image, and the weight of the second.
template <typename Index, typename Weight>
struct Taps {
    Index first, second;
    // In 256ths, from 0 to 255; the first pixel gets the rest.
    Weight weight;
};

HWY_INLINE Taps<int, uint16_t> tapsAt(double position, int size, bool tiled) {
    // Pixel centres lie at halves, so this makes whole numbers fall on centres. Position 3.25
    // becomes 2.75, or 704 in 256ths: pixels 2 and 3, with weight 192 for the second.
    position -= 0.5;
    if (tiled)
        position -= std::floor(position / size) * size;
    const auto fixed = static_cast<int64_t>(limited(position, 0, size) * 256 + 0.5);
    const int whole = static_cast<int>(fixed >> 8), beyond = tiled ? 0 : size - 1;
    // The limit or the rounding can make `whole` equal to the size. Past the last pixel, a tiled
    // image continues with pixel 0 and any other repeats its edge.
    const int first = whole < size ? whole : beyond;
    return {first, first + 1 < size ? first + 1 : beyond, static_cast<uint16_t>(fixed & 255)};
}

HWY_INLINE Taps<Ints, Halves> tapsAt(Floats position, int size, bool tiled) {
    const auto extent = static_cast<float>(size);
    position = hn::Sub(position, hn::Set(kFloats, 0.5f));
    if (tiled)
        position = hn::Sub(position,
                           hn::Mul(hn::Floor(hn::Div(position, hn::Set(kFloats, extent))), hn::Set(kFloats, extent)));
    // Adding half of a 256th makes the truncation below round to the nearest weight, as the scalar
    // version does.
    position = hn::Add(clamped(position, 0, extent), hn::Set(kFloats, 0.5f / 256));
    const Ints whole = hn::ConvertTo(kInts, position);
    const Floats fraction = hn::Sub(position, hn::ConvertTo(kFloats, whole));
    const Ints end = hn::Set(kInts, size), beyond = hn::Set(kInts, tiled ? 0 : size - 1);
    const Ints first = hn::IfThenElse(hn::Lt(whole, end), whole, beyond), next = hn::Add(first, hn::Set(kInts, 1));
    return {first, hn::IfThenElse(hn::Lt(next, end), next, beyond),
            inBothHalves(truncated(hn::Mul(fraction, hn::Set(kFloats, 256))))};
}

/// Scales rows of an upright image to a strip of the target, and keeps the last two.
class RowScaler {
public:
    // Works out the horizontal taps of all columns once, since in an upright image they are the
    // same for every row. The strip must be no wider than kStripWidth, which has to be a multiple
    // of kGroup because whole groups are filled.
    RowScaler(const ImagePaint& paint, const PixelBox& strip)
        : image(paint.pixels), width(static_cast<size_t>(strip.width())) {
        for (size_t i = 0; i < width; i += kGroup) {
            for (size_t lane = i; lane < i + kGroup; ++lane) {
                // Lanes past the strip's end repeat its last column, so that they too hold valid
                // taps. Positions come from the absolute x, which lets neighbouring strips join
                // without a seam.
                const double x = strip.left + static_cast<int>(std::min(lane, width - 1)) + 0.5;
                const auto taps = tapsAt(paint.toImage.a * x + paint.toImage.tx, image.width, paint.tiled);
                firsts[lane] = taps.first;
                seconds[lane] = taps.second;
                // Puts the weight in both 16-bit halves, as mix wants it: 192 becomes 0x00C000C0.
                weights[lane] = taps.weight * 0x10001u;
            }
            const Ints first = hn::Load(kInts, firsts + i), second = hn::Load(kInts, seconds + i);
            // The second load starts one pixel later, so the start is held back far enough for it
            // to end within the row. With groups of 8 and a width of 100, the start is at most 91
            // and the last pixel read is 99.
            const int start =
                std::min(hn::GetLane(hn::MinOfLanes(kInts, first)), image.width - static_cast<int>(kGroup) - 1);
            const Ints lanes = hn::Sub(first, hn::Set(kInts, start));
            // Fails for images too narrow for the two loads, for taps spread too far apart, and
            // where the second tap repeats the edge or wraps around.
            const bool together = start >= 0 && hn::AllTrue(kInts, hn::Lt(lanes, hn::Set(kInts, kGroup))) &&
                                  hn::AllTrue(kInts, hn::Eq(second, hn::Add(first, hn::Set(kInts, 1))));
            runStarts[i / kGroup] = together ? start : kScattered;
        }
    }

    /// The scaled row `y`; the row `kept` stays valid.
    const Pixel* row(int y, int kept) {
        // A row that is in neither slot goes to the one that does not hold `kept`. With rows 4 and
        // 5 held, asking for 5 and then 6 finds 5 in place and replaces 4.
        const size_t slot = held[0] == y ? 0 : held[1] == y || held[0] == kept ? 1 : 0;
        if (held[slot] != y) {
            held[slot] = y;
            scaleRow(image.at(0, y), rows[slot]);
        }
        return rows[slot];
    }

private:
    static constexpr int kScattered = -1;

    void scaleRow(const uint8_t* from, Pixel* to) const {
        for (size_t i = 0; i < width; i += kGroup) {
            const Ints first = hn::Load(kInts, firsts + i);
            Pixels a, b;
            if (const int start = runStarts[i / kGroup]; start != kScattered) {
                // Two loads and shuffles cost much less than gathering.
                const auto lanes = hn::IndicesFromVec(kWords, hn::Sub(first, hn::Set(kInts, start)));
                a = hn::TableLookupLanes(WholeGroup().load(from + 4 * start), lanes);
                // Loaded one pixel further on, so the same lanes pick the right-hand neighbours.
                b = hn::TableLookupLanes(WholeGroup().load(from + 4 * start + 4), lanes);
            } else {
                a = gather(from, hn::ShiftLeft<2>(first));
                b = gather(from, hn::ShiftLeft<2>(hn::Load(kInts, seconds + i)));
            }
            hn::Store(mix(a, b, hn::BitCast(kHalves, hn::Load(kWords, weights + i))), kWords, to + i);
        }
    }

    // hn::Load and hn::Store need aligned addresses, hence HWY_ALIGN on these arrays.
    HWY_ALIGN int32_t firsts[kStripWidth];
    HWY_ALIGN int32_t seconds[kStripWidth];
    HWY_ALIGN uint32_t weights[kStripWidth];
    HWY_ALIGN Pixel rows[2][kStripWidth];
    /// For each group, where a run of `kGroup` + 1 pixels starts that holds all its taps.
    int runStarts[kStripWidth / kGroup];
    // No row has the number -1, so the first request for a row scales it.
    int held[2] = {-1, -1};
    const Pixmap image;
    const size_t width;
};

void blendUprightImage(const Block& block, const ImagePaint& paint) {
    for (int x = 0; x < block.box.width(); x += kStripWidth) {
        Block strip{block.box, block.pixels + 4 * x, block.bytesPerRow, block.coverage.from(x, 0), block.opacity};
        strip.box.left += x;
        strip.box.right = std::min(strip.box.right, strip.box.left + kStripWidth);
        RowScaler scaler(paint, strip.box);
        forEachRow(strip, [&](int y, uint8_t* row, const uint8_t* coverage) HWY_ATTR {
            const auto taps = tapsAt(paint.toImage.d * (y + 0.5) + paint.toImage.ty, paint.pixels.height, paint.tiled);
            // Each call names the other row as the one to keep, so both pointers are valid
            // together. When an image is enlarged, neighbouring target rows mostly find their rows
            // already scaled.
            const Pixel *upper = scaler.row(taps.first, taps.second), *lower = scaler.row(taps.second, taps.first);
            const Halves weight = hn::Set(kHalves, taps.weight);
            shadeRow(strip, row, coverage, [&](size_t i, auto) HWY_ATTR {
                return mix(hn::Load(kWords, upper + i), hn::Load(kWords, lower + i), weight);
            });
        });
    }
}

// Both coordinates change along a row here, so nothing can be prepared by column: four pixels are
// gathered for each target pixel, mixed across and then down.
void blendTurnedImage(const Block& block, const ImagePaint& paint) {
    const Pixmap image = paint.pixels;
    const bool tiled = paint.tiled;
    const Floats dx = broadcast(paint.toImage.a), dy = broadcast(paint.toImage.b);
    const Ints bytesPerRow = hn::Set(kInts, static_cast<int32_t>(image.bytesPerRow));
    forEachRow(block, [&](int rowY, uint8_t* row, const uint8_t* coverage) HWY_ATTR {
        Point start = paint.toImage.map(firstCenter(block, rowY));
        // Far from the origin a float loses its fraction; near 1,000,000 it moves in steps of
        // 1/16. The start is therefore reduced in double precision, and tapsAt wraps what is still
        // negative.
        if (tiled)
            start = {std::fmod(start.x, image.width), std::fmod(start.y, image.height)};
        const Floats startX = broadcast(start.x), startY = broadcast(start.y);
        shadeRow(block, row, coverage, [&](size_t i, auto) HWY_ATTR {
            const auto x = tapsAt(along(startX, dx, i), image.width, tiled);
            const auto y = tapsAt(along(startY, dy, i), image.height, tiled);
            const auto sampleRow = [&](Ints index) HWY_ATTR {
                const Ints offset = hn::Mul(index, bytesPerRow);
                return mix(gather(image.data, hn::Add(offset, hn::ShiftLeft<2>(x.first))),
                           gather(image.data, hn::Add(offset, hn::ShiftLeft<2>(x.second))), x.weight);
            };
            return mix(sampleRow(y.first), sampleRow(y.second), y.weight);
        });
    });
}

void blendPaint(const Block& block, const ImagePaint& paint) {
    const Matrix& m = paint.toImage;
    if (m.b != 0 || m.c != 0)
        return blendTurnedImage(block, paint);
    const int dx = floorToInt(m.tx), dy = floorToInt(m.ty);
    const PixelBox source = block.box.moved(dx, dy);
    // A plain copy needs an unscaled image, a shift by whole pixels and a source box that lies
    // wholly in the image, so that no tap would be mixed, repeated or wrapped. A shift of 5.5 goes
    // to the scaler.
    if (m.a != 1 || m.d != 1 || m.tx != dx || m.ty != dy || source.intersection(paint.pixels.bounds()) != source)
        return blendUprightImage(block, paint);
    forEachRow(block, [&](int y, uint8_t* row, const uint8_t* coverage) HWY_ATTR {
        const uint8_t* from = paint.pixels.at(source.left, y + dy);
        shadeRow(block, row, coverage, [&](size_t i, auto group) HWY_ATTR { return group.load(from + 4 * i); });
    });
}

// The overload is resolved at compile time, so a new kind of paint does not build until it has a
// blendPaint.
void blendBlock(const Block& block, const Paint& paint) {
    std::visit([&](const auto& kind) { blendPaint(block, kind); }, paint);
}

} // namespace Korvalune::Platform::Raster::HWY_NAMESPACE
HWY_AFTER_NAMESPACE();

#if HWY_ONCE
namespace Korvalune::Platform::Raster {

HWY_EXPORT(blendBlock);

void blend(const Block& block, const Paint& paint) {
    // The choice of instruction set is made once for a block, not for each row.
    HWY_DYNAMIC_DISPATCH(blendBlock)(block, paint);
}

} // namespace Korvalune::Platform::Raster
#endif

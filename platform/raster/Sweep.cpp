/*
 * Turns a band's cells, which hold differences, into coverage and lays it down as mask bytes or as
 * a colour. sweepRows walks the touched chunks of a row, sums each group of cells on top of the
 * winding so far and passes the result to a sink; the gap between two touched chunks becomes one
 * run. The code up to HWY_AFTER_NAMESPACE is compiled for each vector target, and the two
 * functions at the end choose among them at run time.
 */
#include "platform/raster/Sweep.h"

#undef HWY_TARGET_INCLUDE
#define HWY_TARGET_INCLUDE "platform/raster/Sweep.cpp"
#include <hwy/foreach_target.h>

#include "platform/raster/Lanes.h"

HWY_BEFORE_NAMESPACE();
namespace Korvalune::Platform::Raster::HWY_NAMESPACE {

/// Adds the last lane of every other run of `kRun` lanes to the run after it.
template <uint32_t kRun>
HWY_INLINE Pixels carryAcross(Pixels sums) {
    // With runs of 4, lane 5 has bit 4 set and reads lane (5 & ~4) | 3 = 3, the last of the run
    // before. Lanes 0 to 3 lack the bit and add zero. A vector no longer than one run has nothing
    // to carry.
    if constexpr (kRun < kGroup) {
        const Pixels lane = hn::Iota(kWords, 0), run = hn::Set(kWords, kRun);
        const auto source = hn::IndicesFromVec(kWords, hn::Or(hn::AndNot(run, lane), hn::Set(kWords, kRun - 1)));
        return hn::Add(sums, hn::IfThenElseZero(hn::TestBit(lane, run), hn::TableLookupLanes(sums, source)));
    }
    return sums;
}

HWY_INLINE Pixels prefixSums(Pixels cells) {
    // Lanes shift only within runs of four.
    cells = hn::Add(cells, hn::ShiftLeftLanes<1>(kWords, cells));
    // Cells 1, 1, 1, 1 are 1, 2, 2, 2 after the first step and 1, 2, 3, 4 after this one.
    cells = hn::Add(cells, hn::ShiftLeftLanes<2>(kWords, cells));
    // The runs of four come first, since the carry across eight needs a last lane that already
    // sums all eight.
    return carryAcross<8>(carryAcross<4>(cells));
}

template <FillRule kRule>
HWY_INLINE Pixels coverageOf(Pixels winding) {
    constexpr uint32_t kFull = Band::kFullCoverage;
    Pixels area;
    if constexpr (kRule == FillRule::nonZero) {
        area = hn::Min(hn::BitCast(kWords, hn::Abs(hn::BitCast(kInts, winding))), hn::Set(kWords, kFull));
    } else {
        // Folds the winding into a wave that rises to full and falls back: one and a half times
        // full, 98304, gives min(98304, 32768), which is half. The mask also brings negative
        // windings into range.
        area = hn::And(winding, hn::Set(kWords, 2 * kFull - 1));
        area = hn::Min(area, hn::Sub(hn::Set(kWords, 2 * kFull), area));
    }
    // Multiplies by 255 and rounds, so full cover, 65536, gives 255 and half, 32768, gives 128.
    return hn::ShiftRight<Band::kCoverageBits>(
        hn::Add(hn::Sub(hn::ShiftLeft<8>(area), area), hn::Set(kWords, kFull / 2)));
}

/// Hands each touched group to `sink.group`, and the evenly covered runs between them to `sink.run`.
template <FillRule kRule, typename Sink>
HWY_INLINE void sweepRows(const Band band, uint8_t* row, size_t bytesPerRow, const Sink sink) {
    const auto width = static_cast<size_t>(band.box.width());
    const size_t chunkWidth = size_t{1} << band.chunkShift;
    const auto lastLane = hn::IndicesFromVec(kWords, hn::Set(kWords, kGroup - 1));
    uint32_t* cells = band.cells;
    for (int y = 0; y < band.box.height(); ++y, row += bytesPerRow, cells += band.cellsPerRow) {
        uint64_t chunks = band.touched[y];
        Pixels winding = hn::Zero(kWords);
        // Starts at the first touched chunk, so nothing is handed over to the left of it. An
        // untouched row skips the loop.
        size_t x = static_cast<size_t>(std::countr_zero(chunks)) << band.chunkShift;
        for (; chunks; chunks &= chunks - 1) {
            const size_t start = static_cast<size_t>(std::countr_zero(chunks)) << band.chunkShift;
            // Cells in untouched chunks are zero, so the winding holds across the gap. After the
            // last touched chunk it is back to zero, and no run is needed.
            if (x < start && x < width)
                sink.run(row, x, std::min(start, width) - x, coverageOf<kRule>(winding));
            x = start;
            do {
                const Pixels sums = prefixSums(hn::LoadU(kWords, cells + x));
                hn::StoreU(hn::Zero(kWords), kWords, cells + x);
                const Pixels coverage = coverageOf<kRule>(hn::Add(sums, winding));
                // Must follow the coverage, which needs the winding from before this group.
                winding = hn::Add(winding, hn::TableLookupLanes(sums, lastLane));
                // Cells reach beyond the box but pixels may not: at width 10 with groups of 8, the
                // second group stores 2. Groups past the width are still cleared.
                if (x + kGroup <= width)
                    sink.group(row, x, WholeGroup(), coverage);
                else if (x < width)
                    sink.group(row, x, PartialGroup{width - x}, coverage);
                x += kGroup;
            } while (x < start + chunkWidth);
        }
    }
}

template <typename Sink>
HWY_INLINE void sweep(const Band& band, uint8_t* rows, size_t bytesPerRow, Sink sink) {
    if (band.rule == FillRule::nonZero)
        sweepRows<FillRule::nonZero>(band, rows, bytesPerRow, sink);
    else
        sweepRows<FillRule::evenOdd>(band, rows, bytesPerRow, sink);
}

struct MaskSink {
    template <typename Group>
    HWY_INLINE void group(uint8_t* row, size_t x, Group group, Pixels coverage) const {
        group.storeCoverage(coverage, row + x);
    }

    HWY_INLINE void run(uint8_t* row, size_t x, size_t count, Pixels coverage) const {
        // The winding is the same in each lane, so the first stands for the run. Zeros are written
        // too, replacing old bytes.
        std::memset(row + x, static_cast<int>(hn::GetLane(coverage)), count);
    }
};

struct ColorSink {
    Pixels color;

    template <typename Group>
    HWY_INLINE void group(uint8_t* row, size_t x, Group group, Pixels coverage) const {
        group.store(over(scale(color, coverage), group.load(row + 4 * x)), row + 4 * x);
    }

    HWY_INLINE void run(uint8_t* row, size_t x, size_t count, Pixels coverage) const {
        if (hn::GetLane(coverage) != 0)
            fillRow(row + 4 * x, count, scale(color, coverage));
    }
};

void sweepBandIntoMask(const Band& band, uint8_t* mask, size_t bytesPerRow) {
    sweep(band, mask, bytesPerRow, MaskSink());
}

void sweepBandColor(const Band& band, Pixel color, uint8_t* pixels, size_t bytesPerRow) {
    sweep(band, pixels, bytesPerRow, ColorSink{hn::Set(kWords, color)});
}

} // namespace Korvalune::Platform::Raster::HWY_NAMESPACE
HWY_AFTER_NAMESPACE();

#if HWY_ONCE
namespace Korvalune::Platform::Raster {

// Lists this function's versions for HWY_DYNAMIC_DISPATCH, so each target's namespace must define
// it under this name.
HWY_EXPORT(sweepBandIntoMask);
HWY_EXPORT(sweepBandColor);

void sweepIntoMask(const Band& band, uint8_t* mask, size_t bytesPerRow) {
    HWY_DYNAMIC_DISPATCH(sweepBandIntoMask)(band, mask, bytesPerRow);
}

void sweepColor(const Band& band, Pixel color, uint8_t* pixels, size_t bytesPerRow) {
    HWY_DYNAMIC_DISPATCH(sweepBandColor)(band, color, pixels, bytesPerRow);
}

} // namespace Korvalune::Platform::Raster
#endif

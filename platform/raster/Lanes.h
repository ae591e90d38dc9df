// What the vector kernels share. Highway compiles a kernel's file once for each instruction set, and flips
// HWY_TARGET_TOGGLE each time, so this header is guarded by that and not by a pragma.
#if defined(KORVALUNE_RASTER_LANES) == defined(HWY_TARGET_TOGGLE)
#ifdef KORVALUNE_RASTER_LANES
#undef KORVALUNE_RASTER_LANES
#else
#define KORVALUNE_RASTER_LANES
#endif

#include <hwy/highway.h>

#include <cstring>

HWY_BEFORE_NAMESPACE();
namespace Korvalune::Platform::Raster::HWY_NAMESPACE {

namespace hn = hwy::HWY_NAMESPACE;

/// One lane for each pixel of a group.
constexpr size_t kGroup = HWY_MIN(16, HWY_LANES(uint32_t));
constexpr hn::FixedTag<uint32_t, kGroup> kWords;
constexpr hn::FixedTag<int32_t, kGroup> kInts;
constexpr hn::FixedTag<float, kGroup> kFloats;
constexpr hn::FixedTag<uint8_t, kGroup> kCoverages;
constexpr hn::FixedTag<uint16_t, 2 * kGroup> kHalves;
constexpr hn::FixedTag<uint8_t, 4 * kGroup> kBytes;

using Pixels = hn::Vec<decltype(kWords)>;
using Ints = hn::Vec<decltype(kInts)>;
using Floats = hn::Vec<decltype(kFloats)>;
using Halves = hn::Vec<decltype(kHalves)>;

/// Reads and writes a whole group of pixels, at any alignment.
struct WholeGroup {
    HWY_INLINE Pixels load(const void* from) const {
        return hn::BitCast(kWords, hn::LoadU(kBytes, static_cast<const uint8_t*>(from)));
    }

    HWY_INLINE Pixels loadCoverage(const uint8_t* from) const {
        return hn::PromoteTo(kWords, hn::LoadU(kCoverages, from));
    }
    HWY_INLINE void store(Pixels pixels, void* to) const {
        hn::StoreU(hn::BitCast(kBytes, pixels), kBytes, static_cast<uint8_t*>(to));
    }
    HWY_INLINE void storeCoverage(Pixels coverage, uint8_t* to) const {
        hn::StoreU(hn::U8FromU32(coverage), kCoverages, to);
    }
};

/// Reads and writes the first pixels of a group, and touches no memory after them. The other lanes read as zero.
struct PartialGroup {
    size_t count;

#if HWY_ARCH_X86 && HWY_TARGET <= HWY_AVX3
    HWY_INLINE Pixels load(const void* from) const {
        return hn::BitCast(kWords,
                           hn::MaskedLoad(hn::FirstN(kBytes, 4 * count), kBytes, static_cast<const uint8_t*>(from)));
    }

    HWY_INLINE Pixels loadCoverage(const uint8_t* from) const {
        return hn::PromoteTo(kWords, hn::MaskedLoad(hn::FirstN(kCoverages, count), kCoverages, from));
    }

    HWY_INLINE void store(Pixels pixels, void* to) const {
        hn::BlendedStore(hn::BitCast(kBytes, pixels), hn::FirstN(kBytes, 4 * count), kBytes, static_cast<uint8_t*>(to));
    }

    HWY_INLINE void storeCoverage(Pixels coverage, uint8_t* to) const {
        hn::BlendedStore(hn::U8FromU32(coverage), hn::FirstN(kCoverages, count), kCoverages, to);
    }
#else
#if HWY_TARGET == HWY_AVX2
    HWY_INLINE Pixels load(const void* from) const {
        return hn::MaskedLoad(hn::FirstN(kWords, count), kWords, static_cast<const uint32_t*>(from));
    }

    HWY_INLINE void store(Pixels pixels, void* to) const {
        hn::BlendedStore(pixels, hn::FirstN(kWords, count), kWords, static_cast<uint32_t*>(to));
    }
#else
    HWY_INLINE Pixels load(const void* from) const {
        uint32_t whole[kGroup] = {};
        std::memcpy(whole, from, 4 * count);
        return WholeGroup().load(whole);
    }

    HWY_INLINE void store(Pixels pixels, void* to) const {
        uint32_t whole[kGroup];
        WholeGroup().store(pixels, whole);
        std::memcpy(to, whole, 4 * count);
    }
#endif

    HWY_INLINE Pixels loadCoverage(const uint8_t* from) const {
        static_assert(kGroup <= sizeof(uint64_t));
        uint64_t whole = 0;
        for (size_t i = 0; i < count; ++i)
            whole |= uint64_t{from[i]} << 8 * i;
        return WholeGroup().loadCoverage(reinterpret_cast<const uint8_t*>(&whole));
    }

    HWY_INLINE void storeCoverage(Pixels coverage, uint8_t* to) const {
        uint8_t whole[kGroup];
        WholeGroup().storeCoverage(coverage, whole);
        std::memcpy(to, whole, count);
    }
#endif
};

/// Calls `body(firstPixel, group)` along a row.
template <typename Body>
HWY_INLINE void forEachGroup(size_t count, Body body) {
    size_t i = 0;
    for (; i + kGroup <= count; i += kGroup)
        body(i, WholeGroup());
    if (i < count)
        body(i, PartialGroup{count - i});
}

HWY_INLINE Floats toFloats(Pixels numbers) {
    return hn::ConvertTo(kFloats, hn::BitCast(kInts, numbers));
}

HWY_INLINE Pixels truncated(Floats numbers) {
    return hn::BitCast(kWords, hn::ConvertTo(kInts, numbers));
}

/// Bytes 0 and 2, or 1 and 3, of each pixel, each in a half of its lane.
HWY_INLINE Halves evenBytes(Pixels pixels) {
    return hn::And(hn::BitCast(kHalves, pixels), hn::Set(kHalves, 0xFF));
}

HWY_INLINE Halves oddBytes(Pixels pixels) {
    return hn::ShiftRight<8>(hn::BitCast(kHalves, pixels));
}

HWY_INLINE Pixels joinBytes(Halves even, Halves odd) {
    return hn::BitCast(kWords, hn::Or(even, hn::ShiftLeft<8>(odd)));
}

/// One byte of each lane, in both its halves.
template <uint32_t kByte = 0>
HWY_INLINE Halves inBothHalves(Pixels numbers) {
    // An index with its top bit set picks zero.
    constexpr uint32_t kFirst = 0x80008000 + kByte * 0x10001, kNext = 4 * 0x10001;
    alignas(16) static constexpr uint32_t kIndices[] = {kFirst, kFirst + kNext, kFirst + 2 * kNext, kFirst + 3 * kNext};
    return hn::BitCast(kHalves, hn::TableLookupBytesOr0(numbers, hn::LoadDup128(kWords, kIndices)));
}

/// The twin of the scalar `multiply`.
HWY_INLINE Halves multiply(Halves a, Halves b) {
    return hn::MulHigh(hn::Add(hn::Mul(a, b), hn::Set(kHalves, 128)), hn::Set(kHalves, 257));
}

/// Each channel times its lane's fraction of 255.
HWY_INLINE Pixels scale(Pixels pixels, Halves factor) {
    return joinBytes(multiply(evenBytes(pixels), factor), multiply(oddBytes(pixels), factor));
}

HWY_INLINE Pixels scale(Pixels pixels, Pixels fractions) {
    return scale(pixels, inBothHalves(fractions));
}

HWY_INLINE bool allEqual(Pixels numbers, uint32_t value) {
    return hn::AllTrue(kWords, hn::Eq(numbers, hn::Set(kWords, value)));
}

/// Source over destination. It saturates, because a host's pixels need not be validly premultiplied.
HWY_INLINE Pixels over(Pixels source, Pixels destination) {
    const Pixels rest = scale(destination, inBothHalves<3>(hn::Not(source)));
    return hn::BitCast(kWords, hn::SaturatedAdd(hn::BitCast(kBytes, source), hn::BitCast(kBytes, rest)));
}

/// One colour over a row of pixels.
HWY_INLINE void fillRow(uint8_t* row, size_t count, Pixels color) {
    if (allEqual(hn::ShiftRight<24>(color), 255)) {
        forEachGroup(count, [&](size_t i, auto group) HWY_ATTR { group.store(color, row + 4 * i); });
    } else {
        forEachGroup(count, [&](size_t i, auto group)
                                HWY_ATTR { group.store(over(color, group.load(row + 4 * i)), row + 4 * i); });
    }
}

} // namespace Korvalune::Platform::Raster::HWY_NAMESPACE
HWY_AFTER_NAMESPACE();

#endif

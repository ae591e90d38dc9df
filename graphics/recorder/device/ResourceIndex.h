#pragma once

#include "graphics/DrawTypes.h"
#include "graphics/recorder/storage/DrawData.h"

#include <bit>
#include <cmath>
#include <new>
#include <unordered_map>

namespace Korvalune::Graphics {

/// A recorder's resources of one kind, each at the index under which commands name it. Objects are told apart by
/// the pointer the caller passed; null is a resource like any other.
///
/// The table beside the list finds the index that a scan of the list from its start would find, in constant time. It
/// is open addressed and holds positions only, four bytes each, so that it stays small next to the objects.
template <typename T>
class IdentityIndex {
public:
    /// The object's index, adding it with a reference of its own the first time.
    uint64 indexOf(T* object) {
        if (2 * (entries.size() + 1) > slots.size())
            grow();
        uint32& slot = slotFor(slots, object);
        if (slot != kEmpty)
            return slot - 1;
        if (entries.size() >= kMostEntries)
            throw std::bad_alloc();
        entries.push_back(share(object));
        slot = static_cast<uint32>(entries.size());
        return entries.size() - 1;
    }

    const ResourceList<T>& list() const { return entries; }

private:
    static constexpr uint32 kEmpty = 0;
    static constexpr size_t kMostEntries = UINT32_MAX - 1;
    static constexpr size_t kFirstSize = 16;

    /// The slot that holds the object's position plus one, or the empty slot where it belongs.
    uint32& slotFor(std::vector<uint32>& table, const T* object) {
        const size_t mask = table.size() - 1;
        // Objects lie at least 16 bytes apart; the multiplier spreads the rest over the whole word.
        size_t at = (reinterpret_cast<uintptr_t>(object) >> 4) * 0x9E3779B97F4A7C15ull >> 24 & mask;
        while (table[at] != kEmpty && entries[table[at] - 1].get() != object)
            at = (at + 1) & mask;
        return table[at];
    }

    void grow() {
        std::vector<uint32> larger(std::max(kFirstSize, 2 * slots.size()), kEmpty);
        for (size_t i = 0; i < entries.size(); ++i)
            slotFor(larger, entries[i].get()) = static_cast<uint32>(i + 1);
        slots = std::move(larger);
    }

    ResourceList<T> entries;
    std::vector<uint32> slots;
};

/// Line styles, told apart by value. Dash lengths beyond the count do not count, and a style that holds a NaN equals
/// none, not even itself.
class LineStyleIndex {
public:
    uint64 indexOf(const LineStyle& style) {
        if (holdsNaN(style)) {
            entries.push_back(style);
            return entries.size() - 1;
        }
        const auto [found, added] = table.try_emplace(style, entries.size());
        if (added) {
            try {
                entries.push_back(style);
            } catch (...) {
                table.erase(found);
                throw;
            }
        }
        return found->second;
    }

    const std::vector<LineStyle>& list() const { return entries; }

private:
    static bool holdsNaN(const LineStyle& style) {
        return std::isnan(style.miterLimit) || std::isnan(style.dashOffset) ||
               std::ranges::any_of(style.dashes(), [](double length) { return std::isnan(length); });
    }

    struct Hash {
        size_t operator()(const LineStyle& style) const noexcept {
            size_t hash = style.cap * 31 + style.join;
            const auto add = [&](uint64 value) { hash = (hash ^ value) * 0x100000001B3ull; };
            // 0.0 and -0.0 are equal, so they hash alike.
            const auto addNumber = [&](double value) { add(std::bit_cast<uint64>(value == 0 ? 0.0 : value)); };
            addNumber(style.miterLimit);
            addNumber(style.dashOffset);
            add(style.dashCount);
            for (const double length : style.dashes())
                addNumber(length);
            return hash;
        }
    };

    std::vector<LineStyle> entries;
    std::unordered_map<LineStyle, uint64, Hash> table;
};

} // namespace Korvalune::Graphics

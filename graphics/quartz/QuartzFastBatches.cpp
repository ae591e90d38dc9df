/*
 * Keeps fast lines and rectangles as runs of four doubles whose room is taken once, when the batch
 * is made. Each batch holds a FastBatchMemory that enters itself in the pool's list and leaves it
 * on destruction, while a dying pool moves the batches still listed onto the heap. Batches and
 * pool may therefore go in either order. No lock guards that list.
 */
#include "graphics/quartz/QuartzFastBatches.h"

#include "base/FUnknownImpl.h"
#include "graphics/IQuartz.h"
#include "platform/foundation/Guarded.h"

#include <limits>
#include <memory>
#include <new>

namespace Korvalune::Graphics {

/// The items of one batch, four numbers each: in the pool while that lives, then on the heap.
class FastBatchMemory {
public:
    using Item = std::array<double, 4>;

    // Enters the batch in the pool's list even when no memory follows; capacity then stays 0 and
    // add refuses every item. With 32-byte items aligned to 8, 1000 items ask for 32007 bytes.
    FastBatchMemory(FastBatchPool& owner, size_t wanted) : pool(&owner) {
        owner.batches.push_back(this);
        // The pool's pieces have no alignment, so the items start a little way in.
        size_t size = wanted * sizeof(Item) + alignof(Item) - 1;
        if (wanted == 0 || size > std::numeric_limits<int32>::max())
            return;
        piece = guarded([&] { return owner.allocator.allocate(static_cast<uint32>(size)); });
        if (void* start = piece) {
            // The spare bytes cover the worst misalignment, so the items fit. The unshifted start
            // stays in piece, since that is what the pool must get back.
            items = static_cast<Item*>(std::align(alignof(Item), wanted * sizeof(Item), start, size));
            capacity = wanted;
        }
    }

    FastBatchMemory(const FastBatchMemory&) = delete;
    FastBatchMemory& operator=(const FastBatchMemory&) = delete;

    ~FastBatchMemory() {
        if (pool) {
            std::erase(pool->batches, this);
            pool->allocator.free(piece);
        }
    }

    // Called by the dying pool while its blocks still exist, so the old items can be copied. It
    // leaves the pool's list alone, as the pool is walking it. If the heap has no room, count
    // drops to 0 and the batch ends up empty and full.
    void detachFromPool() {
        ownItems.reset(new (std::nothrow) Item[capacity]);
        if (!ownItems)
            capacity = count = 0;
        std::copy_n(items, count, ownItems.get());
        items = ownItems.get();
        pool = nullptr;
    }

    ResultCode add(const Item& item) {
        if (count == capacity)
            return resultFalse;
        items[count++] = item;
        return resultOk;
    }

    std::span<const Item> stored() const { return {items, count}; }

private:
    FastBatchPool* pool;
    void* piece = nullptr;
    std::unique_ptr<Item[]> ownItems;
    Item* items = nullptr;
    size_t count = 0;
    size_t capacity = 0;
};

namespace {

constexpr int32 kDefaultLineCapacity = 1000;
constexpr int32 kDefaultRectCapacity = 500;

class QuartzFastLines final : public Implements<Directly<IFastLines, IFastLinesIterator, IQuartzFastLines>> {
public:
    QuartzFastLines(FastBatchPool& pool, int32 capacity) : lines(pool, capacity) {}

    ResultCode addLine(const VPoint<double>& start, const VPoint<double>& end) override {
        return lines.add({start.x, start.y, end.x, end.y});
    }

    ResultCode iterate(IFastLinesAccessor* accessor) override {
        if (!accessor)
            return resultInvalidArgument;
        for (const auto& [startX, startY, endX, endY] : lines.stored())
            accessor->line({startX, startY}, {endX, endY});
        return resultOk;
    }

    const VPoint<double>* getPoints() override {
        // A line's four numbers are read as two points in a row, so three lines give six points.
        // The pointer goes stale once the pool dies, because the items move.
        return reinterpret_cast<const VPoint<double>*>(lines.stored().data());
    }
    int32 getPointCount() override { return static_cast<int32>(2 * lines.stored().size()); }

private:
    FastBatchMemory lines;
};

class QuartzFastRects final : public Implements<Directly<IFastRects, IFastRectsIterator, IQuartzFastRects>> {
public:
    QuartzFastRects(FastBatchPool& pool, int32 capacity) : rects(pool, capacity) {}

    ResultCode addRect(const VRect<double>& rect) override {
        return rects.add({rect.x, rect.y, rect.width, rect.height});
    }

    ResultCode iterate(IFastRectsAccessor* accessor) override {
        if (!accessor)
            return resultInvalidArgument;
        for (const auto& [x, y, width, height] : rects.stored())
            accessor->rect({x, y, width, height});
        return resultOk;
    }

    const VRect<double>* getRects() override { return reinterpret_cast<const VRect<double>*>(rects.stored().data()); }
    int32 getRectCount() override { return static_cast<int32>(rects.stored().size()); }

private:
    FastBatchMemory rects;
};

} // namespace

// The body runs before the allocator member is destroyed, which is what lets each batch copy its
// items out.
FastBatchPool::~FastBatchPool() {
    for (FastBatchMemory* batch : batches)
        batch->detachFromPool();
}

IPtr<IFastLines> FastBatchPool::createLines(int32 capacity) {
    return makeOwned<QuartzFastLines>(*this, capacity < 0 ? kDefaultLineCapacity : capacity);
}

IPtr<IFastRects> FastBatchPool::createRects(int32 capacity) {
    return makeOwned<QuartzFastRects>(*this, capacity < 0 ? kDefaultRectCapacity : capacity);
}

} // namespace Korvalune::Graphics

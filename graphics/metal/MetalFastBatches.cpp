/*
 * Collects lines and rectangles as vertex data for a render encoder. Lines become quads on the CPU
 * and go either into a fixed slot of a static pool, whose bytes are copied into the encoder, or
 * into a growing GPU buffer. Rectangles go into a growing buffer as origin and size. The create
 * functions pick the storage, the add methods fill it, and bindVertices hands it to the encoder.
 */
#include "graphics/metal/MetalFastBatches.h"

#include "base/FUnknownImpl.h"
#include "graphics/metal/MetalInterfaces.h"
#include "platform/foundation/Guarded.h"

#include <cmath>
#include <cstring>
#include <mutex>

namespace Korvalune::Graphics::Metal {

namespace {

constexpr int32 kDefaultRectCapacity = 500;

/// A line's two triangles.
using LineQuad = std::array<Float2, 6>;

// Six points of two floats take 48 bytes, so 85 quads, 4080 bytes, fit into the 4096 that
// setVertexBytes accepts.
constexpr size_t kLinesPerSlot = MTLRenderCommandEncoder::kMaxInlineBytes / sizeof(LineQuad);
using LineSlot = std::array<LineQuad, kLinesPerSlot>;

/// Memory for small batches, handed out first in, first out. May be used from any thread.
class StaticLineSlotPool {
public:
    /// Null when all are taken.
    LineSlot* take() {
        const std::lock_guard lock{mutex};
        if (neverTaken < kSlotCount)
            return &slots[neverTaken++];
        // Once all slots have been out, takes are served from the ring of returned ones. If A and
        // then B are given back, givenBack is 2 and the next two takes yield A and B; then taken
        // is 2 as well and the ring is empty.
        return taken == givenBack ? nullptr : returned[taken++ % kSlotCount];
    }

    void giveBack(LineSlot* slot) {
        const std::lock_guard lock{mutex};
        // The ring cannot overrun while a slot is given back once per take, as at most kSlotCount
        // of them can wait here.
        returned[givenBack++ % kSlotCount] = slot;
    }

private:
    static constexpr size_t kSlotCount = 100;

    std::mutex mutex;
    LineSlot slots[kSlotCount]{};
    LineSlot* returned[kSlotCount]{};
    size_t neverTaken = 0, taken = 0, givenBack = 0;
};

constinit StaticLineSlotPool linePool;

/// Items in a GPU buffer that doubles when it is full. Frames in flight keep the buffer that they drew from.
template <typename Item>
class GrowingBuffer {
public:
    GrowingBuffer(MTLDevice& device, size_t capacity, MTLResourceOptions options)
        : buffer(device.newBufferWithLength(capacity * sizeof(Item), options)), device(share(&device)),
          options(options) {}

    bool add(const Item& item) {
        // Without a first buffer, adding fails for good, since growth starts from the old one.
        if (!buffer)
            return false;
        // The length is a whole number of items, so the fill meets it exactly: with a capacity of
        // 500, the 501st item moves the others to a buffer for 1000. If that cannot be made, the
        // old buffer and its items stay as they were.
        if (byteCount() == buffer->length()) {
            auto larger = guarded([&] { return device->newBufferWithLength(2 * byteCount(), options); });
            if (!larger)
                return false;
            std::memcpy(larger->contents(), buffer->contents(), byteCount());
            buffer = std::move(larger);
        }
        // Writes go behind the existing items, so what an earlier frame draws from this buffer
        // does not change.
        static_cast<Item*>(buffer->contents())[count++] = item;
        return true;
    }

    std::span<const Item> items() const {
        return {buffer ? static_cast<const Item*>(buffer->contents()) : nullptr, count};
    }
    size_t byteCount() const { return count * sizeof(Item); }

    IPtr<MTLBuffer> buffer;

private:
    IPtr<MTLDevice> device;
    MTLResourceOptions options;
    size_t count = 0;
};

class LineBatch : public Implements<Directly<IFastLines, IMetalFastLines>> {
public:
    explicit LineBatch(float halfWidth) : halfWidth(halfWidth) {}

    ResultCode addLine(const VPoint<double>& start, const VPoint<double>& end) override {
        return addLineFloat(toFloat2(start), toFloat2(end));
    }

    ResultCode addLineFloat(const Float2& start, const Float2& end) override {
        const Float2 along = end - start;
        const float length = std::sqrt(along.x * along.x + along.y * along.y);
        // This is the line turned by a quarter and cut to halfWidth. For halfWidth 1 and a line
        // from (0, 0) to (10, 0) it is (0, 1), so the corners lie at y = 1 and y = -1. A line of
        // no length would divide by zero; it gets a flat quad, which still counts.
        const Float2 across = length > 0 ? Float2{-along.y, along.x} * (1 / length) * halfWidth : Float2{};
        // The triangles share the diagonal from end + across to start - across.
        return add({end + across, start - across, start + across, end + across, end - across, start - across})
                   ? resultOk
                   : resultFalse;
    }

    uint32 getTriangleCount() override { return static_cast<uint32>(2 * quads().size()); }

    VRect<double> getBounds() override {
        if (quads().empty())
            return {};
        Float2 low = quads()[0][0], high = low;
        for (const LineQuad& quad : quads()) {
            for (const auto& [x, y] : quad) {
                low = {std::min(low.x, x), std::min(low.y, y)};
                high = {std::max(high.x, x), std::max(high.y, y)};
            }
        }
        return {low.x, low.y, high.x - low.x, high.y - low.y};
    }

private:
    virtual bool add(const LineQuad& quad) = 0;
    virtual std::span<const LineQuad> quads() const = 0;

    float halfWidth;
};

// Holds a pool slot from construction to destruction. The slot is null when the pool has run out;
// createMetalFastLines then discards the batch, so the methods of one that is kept can rely on it.
class MetalStaticFastLines final : public LineBatch {
public:
    using LineBatch::LineBatch;

    ~MetalStaticFastLines() override {
        if (slot)
            linePool.giveBack(slot);
    }

    void bindVertices(MTLRenderCommandEncoder* encoder) override {
        // setVertexBytes copies the data, so the slot may be reused while the GPU still draws.
        encoder->setVertexBytes(slot->data(), quads().size_bytes(), 0);
    }

    LineSlot* const slot = linePool.take();

private:
    bool add(const LineQuad& quad) override {
        if (count == kLinesPerSlot)
            return false;
        (*slot)[count++] = quad;
        return true;
    }

    std::span<const LineQuad> quads() const override { return {slot->data(), count}; }

    size_t count = 0;
};

class MetalFastLines final : public LineBatch {
public:
    // CPU writes to shared storage need no report to the GPU, unlike those to the managed storage
    // of the rectangles.
    MetalFastLines(MTLDevice& device, size_t capacity, float halfWidth)
        : LineBatch(halfWidth), lines(device, capacity, MTLResourceStorageModeShared) {}

    void bindVertices(MTLRenderCommandEncoder* encoder) override { encoder->setVertexBuffer(lines.buffer.get(), 0, 0); }

private:
    bool add(const LineQuad& quad) override { return lines.add(quad); }
    std::span<const LineQuad> quads() const override { return lines.items(); }

    GrowingBuffer<LineQuad> lines;
};

class MetalFastRects final : public Implements<Directly<IFastRects, IMetalFastRects>> {
public:
    MetalFastRects(MTLDevice& device, size_t capacity) : rects(device, capacity, MTLResourceStorageModeManaged) {}

    ResultCode addRect(const VRect<double>& rect) override {
        if (!rects.add({toFloat2(rect.x, rect.y), toFloat2(rect.width, rect.height)}))
            return resultFalse;
        modified = true;
        // The first rectangle replaces the bounds and later ones are joined to them: {0, 0, 10,
        // 10} and {20, 5, 10, 10} give {0, 0, 30, 15}.
        if (getRectCount() == 1) {
            bounds = rect;
        } else {
            const double left = std::min(bounds.x, rect.x);
            const double top = std::min(bounds.y, rect.y);
            bounds = {left, top, std::max(bounds.x + bounds.width, rect.x + rect.width) - left,
                      std::max(bounds.y + bounds.height, rect.y + rect.height) - top};
        }
        return resultOk;
    }

    void bindVertices(MTLRenderCommandEncoder* encoder) override {
        // With managed storage the GPU must be told of CPU writes before it draws. The whole
        // filled range is reported, since the buffer may have been replaced after the last bind.
        // The flag is set after a successful add, so the buffer exists here.
        if (std::exchange(modified, false))
            rects.buffer->didModifyRange(0, rects.byteCount());
        encoder->setVertexBuffer(rects.buffer.get(), 0, 1);
    }

    uint32 getRectCount() override { return static_cast<uint32>(rects.items().size()); }
    VRect<double> getBounds() override { return bounds; }

private:
    GrowingBuffer<DrawFastRectUniform> rects;
    bool modified = false;
    VRect<double> bounds;
};

} // namespace

IPtr<IFastLines> createMetalFastLines(int32 capacity, MTLDevice& device, float halfWidth) {
    // A capacity below 1 asks for a slot's worth. Up to 85 lines the pool is tried first; when it
    // has run out, the same number becomes the first capacity of a growing buffer.
    const size_t lines = capacity < 1 ? kLinesPerSlot : capacity;
    if (lines <= kLinesPerSlot) {
        if (auto batch = makeOwned<MetalStaticFastLines>(halfWidth); batch->slot)
            return batch;
    }
    return makeOwned<MetalFastLines>(device, lines, halfWidth);
}

IPtr<IFastRects> createMetalFastRects(int32 capacity, MTLDevice& device) {
    return makeOwned<MetalFastRects>(device, capacity < 0 ? kDefaultRectCapacity : capacity);
}

} // namespace Korvalune::Graphics::Metal

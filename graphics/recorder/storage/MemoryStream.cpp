/*
 * Reads and writes a byte vector at one shared position. Each method keeps that position between 0
 * and the size of the vector, and the others rely on this when they subtract or index without
 * checking again.
 */
#include "graphics/recorder/storage/MemoryStream.h"

#include "platform/foundation/Guarded.h"

#include <algorithm>
#include <cstring>
#include <limits>

namespace Korvalune::Graphics {
namespace {

constexpr size_t kSmallestCapacity = 4;

/// Reports a count when the caller asked for it.
void store(int32* count, int32 value) {
    if (count)
        *count = value;
}

} // namespace

ResultCode MemoryStream::read(void* buffer, int32 numBytes, int32* numBytesRead) {
    const auto available = static_cast<int64>(bytes.size()) - position;
    // With 10 bytes and the position at 8, a read of 5 gives 2. A negative request gives 0. The
    // result never exceeds `numBytes`, so it fits in an `int32`.
    const auto count = static_cast<int32>(std::clamp<int64>(numBytes, 0, available));
    store(numBytesRead, count);
    if (count > 0 && buffer)
        std::memcpy(buffer, bytes.data() + position, static_cast<size_t>(count));
    // The position moves even when `buffer` is null, so such a read skips bytes.
    position += count;
    return count > 0 ? resultOk : resultFalse;
}

ResultCode MemoryStream::write(const void* buffer, int32 numBytes, int32* numBytesWritten) {
    if (numBytes <= 0) {
        store(numBytesWritten, 0);
        return resultOk;
    }
    const auto end = static_cast<size_t>(position) + static_cast<size_t>(numBytes);
    if (end > static_cast<size_t>(std::numeric_limits<int64>::max()) || end > bytes.max_size()) {
        store(numBytesWritten, 0);
        return resultInvalidArgument;
    }
    const ResultCode grown = guarded([&] {
        // Doubling keeps many small writes from reallocating each time: at capacity 4, a write
        // ending at 5 reserves 8. Reserving first also means that the resize below has no need to
        // allocate.
        if (end > bytes.capacity())
            bytes.reserve(end < kSmallestCapacity ? kSmallestCapacity : std::max(2 * bytes.capacity(), end));
        if (end > bytes.size())
            bytes.resize(end);
        return resultOk;
    });
    if (grown != resultOk) {
        store(numBytesWritten, 0);
        return grown;
    }
    // A null buffer still advances the position; bytes already there stay as they were.
    if (buffer)
        std::memcpy(bytes.data() + position, buffer, static_cast<size_t>(numBytes));
    position = static_cast<int64>(end);
    store(numBytesWritten, numBytes);
    return resultOk;
}

ResultCode MemoryStream::seek(int64 pos, int32 mode, int64* result) {
    int64 origin = 0;
    switch (mode) {
    case kSeekSet:
        break;
    case kSeekCurrent:
        origin = position;
        break;
    case kSeekEnd:
        origin = static_cast<int64>(bytes.size());
        break;
    default:
        return resultInvalidArgument;
    }
    int64 target = 0;
    // The end itself is a valid target, where the next write appends. With 10 bytes, -3 from the
    // end gives 7, while +1 is refused.
    if (__builtin_add_overflow(origin, pos, &target) || target < 0 || target > static_cast<int64>(bytes.size()))
        return resultInvalidArgument;
    position = target;
    if (result)
        *result = position;
    return resultOk;
}

ResultCode MemoryStream::tell(int64* pos) {
    if (!pos)
        return resultInvalidArgument;
    *pos = position;
    return resultOk;
}

} // namespace Korvalune::Graphics

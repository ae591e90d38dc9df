/*
 * Reads a stream in chunks into a buffer that only grows, and hands out spans of it, so that
 * earlier offsets can be visited again.
 */
#include "platform/imageio/ByteSource.h"

#include "platform/foundation/Guarded.h"

#include <algorithm>

namespace Korvalune::Platform {

Bytes ByteSource::peek(uint64_t offset, uint64_t count) noexcept {
    if (offset >= kMaxFileSize)
        return {};
    // Limiting the count first keeps the sum from overflowing, even for a huge `count`.
    const uint64_t end = offset + std::min(count, kMaxFileSize - offset);
    while (!ended && bytes.size() < end)
        ended = !guarded([&] { return readMore(); });
    if (offset >= bytes.size())
        return {};
    return Bytes{bytes}.subspan(offset, std::min<uint64_t>(end, bytes.size()) - offset);
}

bool ByteSource::readMore() {
    constexpr size_t kChunkSize = 16 * 1024;
    uint8_t chunk[kChunkSize];
    // A reader that reports more than it was asked for cannot carry the copy past `chunk`.
    const size_t count = std::min(reader(chunk, kChunkSize), kChunkSize);
    bytes.insert(bytes.end(), chunk, chunk + count);
    return count > 0;
}

Bytes ByteCursor::take(uint64_t count) noexcept {
    const Bytes bytes = source.peek(position, count);
    // Moves only past the bytes that were there, so a cursor at the end stays put.
    position += bytes.size();
    return bytes;
}

size_t ByteCursor::read(void* buffer, size_t count) noexcept {
    const Bytes bytes = take(count);
    std::copy(bytes.begin(), bytes.end(), static_cast<uint8_t*>(buffer));
    return bytes.size();
}

} // namespace Korvalune::Platform

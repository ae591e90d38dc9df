#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <span>
#include <vector>

namespace Korvalune::Platform {

using Bytes = std::span<const uint8_t>;

/// Random access to a file that arrives in sequence. It is read only as far as it is asked for, and what was read is
/// kept. A failed read and a lack of memory both look like the end of the file, so codec callbacks may call it.
class ByteSource {
public:
    /// Answers the number of bytes read, 0 at the end.
    using Reader = std::function<size_t(void* buffer, size_t count)>;

    explicit ByteSource(Reader reader) : reader(std::move(reader)) {}

    /// Up to `count` bytes from `offset` on, fewer only at the end of the file. Valid until the next call.
    Bytes peek(uint64_t offset, uint64_t count) noexcept;
    /// The length of the file, all of which is read for the answer.
    uint64_t size() noexcept { return peek(0, kMaxFileSize).size(); }

private:
    /// Bounds what a stream without an end can cost.
    static constexpr uint64_t kMaxFileSize = UINT32_MAX;

    bool readMore();

    Reader reader;
    std::vector<uint8_t> bytes;
    bool ended = false;
};

/// A position in a source, for reading in sequence.
struct ByteCursor {
    ByteSource& source;
    uint64_t position = 0;

    /// The next bytes, as `ByteSource::peek` gives them.
    Bytes take(uint64_t count) noexcept;
    /// Answers the number of bytes copied.
    size_t read(void* buffer, size_t count) noexcept;
};

/// The unsigned number in up to four bytes, least significant first.
constexpr uint32_t littleEndian(Bytes bytes) {
    uint32_t value = 0;
    for (size_t i = 0; i < bytes.size(); ++i)
        value |= uint32_t{bytes[i]} << 8 * i;
    return value;
}

} // namespace Korvalune::Platform

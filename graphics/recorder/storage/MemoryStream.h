#pragma once

#include "base/FUnknownImpl.h"
#include "base/IBStream.h"

#include <vector>

namespace Korvalune::Graphics {

/// A stream over bytes in memory, with one position for reading and writing. Used by one thread at a time.
///
/// Writing beyond the end grows the stream, with zeros where a write gives no bytes. A seek or a write whose position
/// would leave the range of a stream is refused, and changes nothing.
class MemoryStream final : public Implements<Directly<IBStream>> {
public:
    MemoryStream() = default;
    /// Positioned at the first byte.
    explicit MemoryStream(std::vector<char> content) : bytes(std::move(content)) {}

    /// `resultFalse` when nothing was read.
    ResultCode read(void* buffer, int32 numBytes, int32* numBytesRead) override;
    ResultCode write(const void* buffer, int32 numBytes, int32* numBytesWritten) override;
    ResultCode seek(int64 pos, int32 mode, int64* result) override;
    ResultCode tell(int64* pos) override;

    const std::vector<char>& content() const { return bytes; }
    size_t capacity() const { return bytes.capacity(); }

private:
    std::vector<char> bytes;
    int64 position = 0;
};

} // namespace Korvalune::Graphics

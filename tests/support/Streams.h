/*
 * An in-memory byte string and one position, shared by reading and writing, make up the stream.
 * Both work out how much they may transfer, move the bytes at the position, then advance it by
 * that amount. Tests can set the public limits to force short or refused transfers.
 */
#pragma once

#include "base/FUnknownImpl.h"
#include "base/IBStream.h"

#include <algorithm>
#include <limits>
#include <string>

namespace Korvalune::Testing {

/// A host's stream over memory, which can be made to transfer little at a time or to run full.
class HostStream : public Implements<Directly<IBStream>> {
public:
    explicit HostStream(std::string content = {}) : bytes(std::move(content)) {}

    ResultCode read(void* buffer, int32 numBytes, int32* numBytesRead) override {
        const size_t count = transferSize(numBytes, bytes.size());
        // After a seek beyond the end, string::copy would throw even for zero bytes, so it is
        // skipped.
        if (count > 0)
            bytes.copy(static_cast<char*>(buffer), count, position);
        return advance(count, numBytesRead);
    }

    ResultCode write(const void* buffer, int32 numBytes, int32* numBytesWritten) override {
        const size_t count = transferSize(numBytes, capacity);
        // Overwriting never shortens the content, and a gap is filled with zeros: 3 bytes,
        // position 5 and a 2-byte write give 7 bytes.
        bytes.resize(std::max(bytes.size(), position + count));
        std::copy_n(static_cast<const char*>(buffer), count, bytes.data() + position);
        advance(count, numBytesWritten);
        // A short write still succeeds; only one that stores nothing of a non-empty request fails.
        return count == 0 && numBytes > 0 ? resultFalse : resultOk;
    }

    ResultCode seek(int64 pos, int32 mode, int64* result) override {
        // The cast keeps the sum signed, so a target before the start shows up as negative.
        const int64 target = pos + static_cast<int64>(mode == kSeekSet   ? 0
                                                      : mode == kSeekEnd ? bytes.size()
                                                                         : position);
        if (target < 0)
            return resultInvalidArgument;
        position = static_cast<size_t>(target);
        return result ? tell(result) : resultOk;
    }

    ResultCode tell(int64* pos) override {
        *pos = static_cast<int64>(position);
        return resultOk;
    }

    std::string bytes;
    size_t position = 0;
    size_t largestTransfer = std::numeric_limits<size_t>::max();
    size_t capacity = std::numeric_limits<size_t>::max();

private:
    size_t transferSize(int32 asked, size_t end) const {
        // The inner min stops the unsigned subtraction from wrapping: end 10 and position 12 leave
        // 0.
        return std::min({static_cast<size_t>(asked), largestTransfer, end - std::min(end, position)});
    }

    ResultCode advance(size_t count, int32* transferred) {
        position += count;
        if (transferred)
            *transferred = static_cast<int32>(count);
        return resultOk;
    }
};

} // namespace Korvalune::Testing

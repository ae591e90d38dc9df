#pragma once

#include "base/FUnknown.h"

// Implemented by the host. The library calls a stream only during the call that it was handed to, on that thread, and
// keeps no reference. Each operation answers `resultOk`, or another code when it fails.

namespace Korvalune {

/// A byte stream, through which a host hands over images and recordings. The counts and `result` may be null.
class IBStream : public FUnknown {
public:
    static constexpr UidBytes iid{0xC3BF6EA2, 0x30994752, 0x9B6BF990, 0x1EE33E9B};

    enum SeekMode : int32 { kSeekSet, kSeekCurrent, kSeekEnd };

    /// A count of 0 means the end of the data.
    virtual ResultCode read(void* buffer, int32 numBytes, int32* numBytesRead) = 0;
    virtual ResultCode write(const void* buffer, int32 numBytes, int32* numBytesWritten) = 0;
    virtual ResultCode seek(int64 pos, int32 mode, int64* result) = 0;
    virtual ResultCode tell(int64* pos) = 0;
};

} // namespace Korvalune

#pragma once

#include "base/FUnknown.h"
#include "graphics/DrawTypes.h"

// A batch is made by a device, drawn in one call on a device of the same backend, and used on that device's thread.
// It is the caller's, and may outlive the device. Operations answer `resultOk`, `resultFalse` when a batch is full,
// and `resultInvalidArgument` for a null accessor.

namespace Korvalune::Graphics {

class IFastLines : public FUnknown {
public:
    static constexpr UidBytes iid{0xFED67522, 0x858C4ACA, 0x8A02BA40, 0x8249C740};

    /// `resultFalse` when the batch is full.
    virtual ResultCode addLine(const VPoint<double>& start, const VPoint<double>& end) = 0;
};

class IFastLinesAccessor : public FUnknown {
public:
    static constexpr UidBytes iid{0xD3517F06, 0x11D2471C, 0x92328044, 0x1B99651E};

    virtual ResultCode line(const VPoint<double>& start, const VPoint<double>& end) = 0;
};

/// Replays a Quartz batch in order; a null accessor is `resultInvalidArgument`.
class IFastLinesIterator : public FUnknown {
public:
    static constexpr UidBytes iid{0xF62CA551, 0x8E7C4E7B, 0x8AE158D8, 0x623DA27A};

    virtual ResultCode iterate(IFastLinesAccessor* accessor) = 0;
};

class IFastRects : public FUnknown {
public:
    static constexpr UidBytes iid{0x60F77F1C, 0x109C496E, 0xB6359F33, 0x53807517};

    /// `resultFalse` when the batch is full.
    virtual ResultCode addRect(const VRect<double>& rect) = 0;
};

class IFastRectsAccessor : public FUnknown {
public:
    static constexpr UidBytes iid{0xC9942408, 0x21054AF6, 0xB26AF345, 0xD37B389F};

    virtual ResultCode rect(const VRect<double>& rect) = 0;
};

/// Replays a Quartz batch in order; a null accessor is `resultInvalidArgument`.
class IFastRectsIterator : public FUnknown {
public:
    static constexpr UidBytes iid{0xF04E4362, 0x09624591, 0xBCA7F84B, 0x01F58D25};

    virtual ResultCode iterate(IFastRectsAccessor* accessor) = 0;
};

} // namespace Korvalune::Graphics

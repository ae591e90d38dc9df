#pragma once

#include "base/FUnknown.h"
#include "graphics/DrawTypes.h"

// A gradient from the factory is the caller's. Its operations answer `resultOk`, `resultInvalidArgument` for a null
// accessor, or `resultFalse` for a negative answer.

namespace Korvalune::Graphics {

/// Colour stops, fixed when the factory makes them. May be drawn from any number of threads.
class IGradient : public FUnknown {
public:
    static constexpr UidBytes iid{0xABE9FCF9, 0x8749407D, 0xA5956E28, 0x58184A82};
};

class IGradientAccessor : public FUnknown {
public:
    static constexpr UidBytes iid{0x142684D2, 0x5DD64733, 0xBED31118, 0xFC06850F};

    virtual ResultCode addColorStop(Color color, double position) = 0;
};

/// Replays the stops in the order they were given; a null accessor is `resultInvalidArgument`.
class IGradientIterator : public FUnknown {
public:
    static constexpr UidBytes iid{0x7EF2DB03, 0xC3D744F5, 0x8BB79BFA, 0xAC3F262B};

    virtual ResultCode iterate(IGradientAccessor* accessor) = 0;
};

} // namespace Korvalune::Graphics

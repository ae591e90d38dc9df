#pragma once

#include "base/FUnknown.h"
#include "graphics/DrawTypes.h"

// The filter factory is borrowed from the graphics factory; filters and parameter values from create operations are
// the caller's. Names handed out stay the filter's or the factory's. Operations answer `resultOk`,
// `resultInvalidArgument` for an unknown name or a wrong value, `resultFalse` for a negative answer, and
// `resultOutOfMemory`.

namespace Korvalune {
class FVariant;
}

namespace Korvalune::Graphics {

/// The value of a vector parameter: up to four components.
class IVector : public FUnknown {
public:
    static constexpr UidBytes iid{0xBE0DA6A9, 0x193B4F9F, 0x9278C537, 0xCB72F74C};

    /// The number of components in use.
    virtual uint32 getKind() = 0;
    virtual void setKind(uint32 kind) = 0;
    virtual void setValue0(double value) = 0;
    virtual void setValue1(double value) = 0;
    virtual void setValue2(double value) = 0;
    virtual void setValue3(double value) = 0;
    virtual double getValue0() = 0;
    virtual double getValue1() = 0;
    virtual double getValue2() = 0;
    virtual double getValue3() = 0;
};

/// The value of a matrix parameter.
class ITransformMatrix : public FUnknown {
public:
    static constexpr UidBytes iid{0x5F990BDE, 0xCF364AE0, 0x8F507FFA, 0x5D7F1D48};

    virtual ResultCode setMatrix(const VTransform<double>& matrix) = 0;
    virtual ResultCode getMatrix(VTransform<double>& matrix) = 0;
};

/// Computes the output "Bitmap" from named parameters when it is asked for. Used by one thread at a time.
/// An unknown name or a value of the wrong kind is `resultInvalidArgument`.
class IBitmapFilter : public FUnknown {
public:
    static constexpr UidBytes iid{0x131FFEDB, 0x8912478B, 0xA988A908, 0x78950DCD};

    enum Direction : int32 { kInput, kOutput };
    enum ParameterType : uint32 { kFloat, kInteger, kBitmap, kVector, kMatrix, kNone = 0xFFFF };

    virtual int32 getParameterCount(int32 direction) = 0;
    virtual const char8* getParameterName(int32 index, int32 direction) = 0;
    virtual uint32 getParameterType(int32 index, int32 direction) = 0;
    virtual ResultCode setParameter(const char8* name, const FVariant& value) = 0;
    /// The output stays the filter's, until the next `setParameter`; `resultInternalError` when there is none.
    virtual ResultCode getParameter(const char8* name, FVariant& value, int32 direction) = 0;
};

/// Makes a filter with one reference, or null. `context` is the graphics factory.
using BitmapFilterCreator = IBitmapFilter* (*)(const char8* name, FUnknown* context);

/// The filters by name, in order of registration. Changes must not overlap any other use.
class IBitmapFilterFactory : public FUnknown {
public:
    static constexpr UidBytes iid{0xEC8E9B13, 0x45FD4C56, 0x87B47076, 0xD82F0F05};

    virtual IBitmapFilter* createFilter(const char8* name) = 0;
    virtual int32 getFilterCount() = 0;
    /// Empty for an index out of range.
    virtual const char8* getFilterName(int32 index) = 0;
    /// Replaces a filter of the same name.
    virtual ResultCode registerFilter(BitmapFilterCreator creator, const char8* name) = 0;
    /// `resultFalse` when there is no such filter.
    virtual ResultCode unregisterFilter(const char8* name) = 0;
};

} // namespace Korvalune::Graphics

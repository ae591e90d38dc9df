#pragma once

#include "base/FObject.h"
#include "base/FVariant.h"
#include "base/String.h"
#include "base/TArray.h"
#include "graphics/BitmapPixelAccess.h"
#include "graphics/IBitmapFilter.h"
#include "graphics/IFactory.h"

#include <algorithm>
#include <cfloat>

namespace Korvalune::Graphics {
class Vector;
}

namespace Korvalune::Graphics::BitmapFilterImplementation {

/// The lock flags of the software filters.
constexpr uint32 kReadStraight = 0, kWriteStraight = IBitmap::kLockWrite;
constexpr uint32 kReadPremultiplied = IBitmap::kLockPremultiplied,
                 kWritePremultiplied = IBitmap::kLockPremultiplied | IBitmap::kLockWrite;

/// The base of the software filters: named parameters in the order they were added, "Bitmap" first, and an output
/// bitmap that `process` computes on the first read and that stays until a parameter changes.
/// The factory may be null: such a filter makes no output. Used by one thread at a time.
class FilterBase : public FObjectImpl<FilterBase, FObject, IBitmapFilter> {
public:
    static constexpr const char8* kClassName = "FilterBase";

    FilterBase(IFactory* factory, bool addBitmapParam);

    /// Appends the filter's own parameters; called once, right after construction.
    virtual void setDefaults() = 0;
    /// Stores the output in `result`, or leaves it null when none can be made.
    virtual void process() = 0;

    int32 getParameterCount(int32 direction) override;
    const char8* getParameterName(int32 index, int32 direction) override;
    uint32 getParameterType(int32 index, int32 direction) override;
    ResultCode setParameter(const char8* name, const FVariant& value) override;
    ResultCode getParameter(const char8* name, FVariant& value, int32 direction) override;

protected:
    void addParameter(const char8* name, double value);
    void addParameter(const char8* name, uint32 value);
    /// Takes over the caller's reference.
    void addParameter(const char8* name, Vector* value);

    /// The empty variant when there is no such parameter.
    const FVariant& getParameterValue(const char8* name) const;
    /// 0 when the value is of another kind.
    double getFloat(const char8* name) const { return getParameterValue(name).getFloat(); }
    uint32 getInteger(const char8* name) const { return static_cast<uint32>(getParameterValue(name).getInt()); }
    /// The parameter's own object, or null.
    template <typename Interface>
    IPtr<Interface> getObject(const char8* name) const {
        return query<Interface>(getParameterValue(name).getObject());
    }

    /// The parameter's bitmap, without a reference of its own; null when there is none.
    IBitmap* getInputBitmap() const;
    /// A blank bitmap of the size, or of the input's size; null without a factory or for a side that is not > 0.
    IPtr<IBitmap> createOutputBitmap(const VSize<double>* size = nullptr) const;
    /// Makes the output the input itself.
    void passInputThrough();

    int32 findParameter(const char8* name) const;

    IPtr<IBitmap> result;

private:
    void append(const char8* name, const FVariant& value);

    IPtr<IFactory> factory;
    TArray<String> names;
    TArray<FVariant> values;
};

/// Steps both pixel accesses to their next pixel in step; false at the end of either.
inline bool stepPixel(BitmapPixelAccess& access) {
    if (++access.x < access.width) {
        access.pixel += BitmapPixelAccess::kBytesPerPixel;
        return true;
    }
    access.x = 0;
    access.pixel = ++access.y < access.height ? access.address(0, access.y) : nullptr;
    return access.pixel != nullptr;
}

/// Walks two bitmaps of one size pixel by pixel, until either ends.
template <typename Visit>
void walkInStep(BitmapPixelAccess& source, BitmapPixelAccess& target, Visit visit) {
    if (!source.pixel || !target.pixel)
        return;
    for (;;) {
        visit(source.pixel, target.pixel);
        // Both step every time, so that they stay on the same pixel.
        const bool sourceGoesOn = stepPixel(source);
        if (!stepPixel(target) || !sourceGoesOn)
            return;
    }
}

/// Visits the rows of two bitmaps side by side, as far as both reach: (source row, target row, pixels).
template <typename Visit>
void walkRows(const BitmapPixelAccess& source, const BitmapPixelAccess& target, Visit visit) {
    if (!source.pixel || !target.pixel)
        return;
    const uint32 width = std::min(source.width, target.width), height = std::min(source.height, target.height);
    for (uint32 y = 0; y < height; ++y)
        visit(static_cast<const uint8*>(source.address(0, y)), target.address(0, y), width);
}

inline bool sameLayout(const BitmapPixelAccess& a, const BitmapPixelAccess& b) {
    return a.red == b.red && a.green == b.green && a.blue == b.blue && a.alpha == b.alpha;
}

/// A number truncated toward zero into a byte; NaN gives 0.
inline uint8 truncatedByte(double value) {
    return value >= 255 ? 255 : value > 0 ? static_cast<uint8>(value) : 0;
}

constexpr bool isNegligible(double value) {
    return value <= DBL_EPSILON && value >= -DBL_EPSILON;
}

} // namespace Korvalune::Graphics::BitmapFilterImplementation

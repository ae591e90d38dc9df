#pragma once

#include "base/FUnknown.h"
#include "graphics/DrawTypes.h"

// A bitmap from a create or load operation is the caller's, and so is an accessor from `lockPixels`; the accessor keeps
// its bitmap and the lock, and its row addresses stay valid until it is released. Operations answer null for failure.

namespace Korvalune::Graphics {

/// A bitmap's pixels, locked until the accessor is released.
class IBitmapPixelAccessor : public FUnknown {
public:
    static constexpr UidBytes iid{0xE5B0915D, 0x9DE04CC5, 0xB92563DD, 0x2B53BF6D};

    virtual PixelFormat getPixelFormat() = 0;
    virtual uint32 getBytesPerRow() = 0;
    /// Null for a row that is not below the height.
    virtual void* getAddress(uint32 row) = 0;
};

/// May be drawn from any number of threads; the host keeps writes to the pixels apart from all other use.
class IBitmap : public FUnknown {
public:
    static constexpr UidBytes iid{0x742D5252, 0x57414C5E, 0xBF18C465, 0x9BE2BDC1};

    /// Without `kLockPremultiplied` the pixels have straight alpha for as long as they are locked.
    enum LockFlags : uint32 { kLockPremultiplied = 1, kLockWrite = 2 };

    /// In pixels.
    virtual VSize<double> getSize() = 0;
    /// A new accessor, or null.
    virtual IBitmapPixelAccessor* lockPixels(uint32 flags) = 0;
};

/// Names a bitmap's current content. Ids start at 1 and never repeat.
using BitmapUUID = uint64;

class IBitmapUUID : public FUnknown {
public:
    static constexpr UidBytes iid{0xC2A8D775, 0x27E242E1, 0x9B574E09, 0x0FB4B7D6};

    virtual BitmapUUID getUUID() = 0;
};

} // namespace Korvalune::Graphics

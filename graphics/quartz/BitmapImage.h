#pragma once

#include "base/FUnknown.h"
#include "graphics/IQuartz.h"

namespace Korvalune::Graphics {

/// Offered by every bitmap of the library. A bitmap's image is replaced when its pixels change, perhaps on another
/// thread, so whoever draws it holds a reference of its own for as long as the draw reads it.
class IQuartzBitmapImage : public FUnknown {
public:
    static constexpr UidBytes iid{0x54A690DC, 0x68EE4DFE, 0xAB099FC0, 0xB87B8E8F};

    /// The present image, made when it is missing or stale, with a reference for the caller; null when there is none.
    virtual CGImageRef copyCGImage() = 0;
};

/// The image of any bitmap, with a reference: a host's own bitmap keeps its image for as long as it says.
inline IPtr<CGImage> copyImageOf(FUnknown* bitmap) {
    if (const auto own = query<IQuartzBitmapImage>(bitmap))
        return adopt(own->copyCGImage());
    const auto quartz = query<IQuartzBitmap>(bitmap);
    return quartz ? share(quartz->getCGImage()) : nullptr;
}

} // namespace Korvalune::Graphics

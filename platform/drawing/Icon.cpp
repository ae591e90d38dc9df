/*
 * Wraps an image in an icon that shares ownership of it, and plots the icon by drawing that image
 * into the rectangle.
 */
#include "platform/drawing/Icon.h"

#include "platform/foundation/CFObject.h"
#include "platform/foundation/Guarded.h"

using namespace Korvalune;

struct Icon final : CFObject {
    explicit Icon(CGImageRef image) : image(share(image)) {}

    const IPtr<CGImage> image;
};

IconRef IconCreateWithCGImage(CGImageRef image) {
    return image ? guarded([&] { return new Icon(image); }) : nullptr;
}

bool PlotIconRefInContext(CGContextRef context, const CGRect* rect, IconAlignmentType, IconTransformType,
                          const RGBColor*, PlotIconRefFlags, IconRef icon) {
    if (!context || !rect || !icon)
        return false;
    // Alignment, transform, label colour and flags have no effect. The answer tells only that no
    // required argument was null.
    CGContextDrawImage(context, *rect, icon->image.get());
    return true;
}

#pragma once

#include "platform/drawing/CGContext.h"
#include "platform/foundation/CFCollections.h"
#include "platform/imagefilter/CIImage.h"

/// Renders images. Used by one thread at a time; the CoreGraphics context must outlive it.
class KORVALUNE_EXPORT CIContext final : public CFObject {
public:
    /// Over a CoreGraphics context, which it retains; `options` may be null. Null for a null context.
    static Korvalune::IPtr<CIContext> contextWithCGContext(CGContextRef context, CFDictionaryRef options) noexcept;

    /// Renders the part `fromRect` of the image, one pixel per unit, and draws it into `inRect` of the context's
    /// user space, the top of the part along the rectangle's greatest y. A part that is empty, not finite or too
    /// large to be held draws nothing.
    void drawImage(const CIImage* image, CGRect inRect, CGRect fromRect) noexcept;
    /// The part `fromRect` as premultiplied pixels; null where `drawImage` would draw nothing.
    Korvalune::IPtr<CGImage> createCGImage(const CIImage* image, CGRect fromRect) noexcept;

private:
    explicit CIContext(CGContextRef context);

    const Korvalune::IPtr<CGContext> target;
};

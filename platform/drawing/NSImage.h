#pragma once

#include "platform/drawing/CGContext.h"
#include "platform/foundation/CFObject.h"

/// AppKit's image: immutable, with one representation or none.
class KORVALUNE_EXPORT NSImage final : public CFObject {
public:
    /// Keeps a reference on `image`; null makes an image without a representation.
    static NSImage* createWithCGImage(CGImageRef image) noexcept;

    /// The representation, or null. There is only one, so the arguments, which may all be null, choose nothing.
    CGImageRef CGImageForProposedRect(CGRect* proposedRect, CGContextRef context, CFDictionaryRef hints) const noexcept;

private:
    explicit NSImage(CGImageRef image);

    const Korvalune::IPtr<CGImage> image;
};

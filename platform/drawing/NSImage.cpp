/*
 * Wraps at most one image, holding a shared reference; the accessor lends that reference out, so
 * callers do not release it.
 */
#include "platform/drawing/NSImage.h"

#include "platform/foundation/Guarded.h"

using namespace Korvalune;

NSImage::NSImage(CGImageRef image) : image(share(image)) {}

NSImage* NSImage::createWithCGImage(CGImageRef image) noexcept {
    return guarded([&] { return new NSImage(image); });
}

CGImageRef NSImage::CGImageForProposedRect(CGRect*, CGContextRef, CFDictionaryRef) const noexcept {
    return image.get();
}

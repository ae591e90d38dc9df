#pragma once

#include "platform/drawing/CGImage.h"
#include "platform/foundation/CFURL.h"

/// An image file that is being read, by one thread at a time. Its content tells its format. Only its first image is
/// offered, with the samples taken as sRGB. Null handles are refused; there are no options.
KORVALUNE_OPAQUE_HANDLE(CGImageSource);
using CGImageSourceRef = CGImageSource*;

// The properties of an image, each a number.
KORVALUNE_C_API const CFStringRef kCGImagePropertyPixelWidth;
KORVALUNE_C_API const CFStringRef kCGImagePropertyPixelHeight;

/// The identifiers of the types that can be read.
KORVALUNE_C_API CFArrayRef CGImageSourceCopyTypeIdentifiers();

/// Null unless the URL names a regular file that can be opened.
KORVALUNE_C_API CGImageSourceRef CGImageSourceCreateWithURL(CFURLRef url, CFDictionaryRef options);
/// The source keeps the provider, and may read it past the end of the image.
KORVALUNE_C_API CGImageSourceRef CGImageSourceCreateWithDataProvider(CGDataProviderRef provider,
                                                                     CFDictionaryRef options);

/// Null for a file that is of an unknown format, is cut short or corrupt, or claims more than 2^28 pixels.
KORVALUNE_C_API CGImageRef CGImageSourceCreateImageAtIndex(CGImageSourceRef source, size_t index,
                                                           CFDictionaryRef options);
/// From the header alone; null when that cannot be read.
KORVALUNE_C_API CFDictionaryRef CGImageSourceCopyPropertiesAtIndex(CGImageSourceRef source, size_t index,
                                                                   CFDictionaryRef options);

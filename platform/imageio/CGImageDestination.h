#pragma once

#include "platform/drawing/CGImage.h"
#include "platform/foundation/CFString.h"

/// An image file that is being written, by one thread at a time. Null handles are refused; there are no options and
/// no properties. A format without alpha shows transparent pixels as white.
KORVALUNE_OPAQUE_HANDLE(CGImageDestination);
using CGImageDestinationRef = CGImageDestination*;

/// The identifiers of the types that can be written.
KORVALUNE_C_API CFArrayRef CGImageDestinationCopyTypeIdentifiers();

/// A file of up to `count` images, which keeps the consumer; null for a type that cannot be written.
KORVALUNE_C_API CGImageDestinationRef CGImageDestinationCreateWithDataConsumer(CGDataConsumerRef consumer,
                                                                               CFStringRef type, size_t count,
                                                                               CFDictionaryRef options);
/// Copies the image's pixels.
KORVALUNE_C_API void CGImageDestinationAddImage(CGImageDestinationRef destination, CGImageRef image,
                                                CFDictionaryRef properties);
/// Writes the file, once. False when there is no image, when there are more than were announced or than the format
/// holds, when one could not be added, or when the consumer did not take every byte.
KORVALUNE_C_API bool CGImageDestinationFinalize(CGImageDestinationRef destination);

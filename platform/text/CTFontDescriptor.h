#pragma once

#include "platform/foundation/CFCollections.h"
#include "platform/foundation/CFString.h"

/// The names by which a font is asked for. Immutable.
KORVALUNE_OPAQUE_HANDLE(CTFontDescriptor);
using CTFontDescriptorRef = const CTFontDescriptor*;

// The attributes of a descriptor, each a string: "Liberation Sans", "Liberation Sans Bold", "LiberationSans-Bold".
KORVALUNE_C_API const CFStringRef kCTFontFamilyNameAttribute;
KORVALUNE_C_API const CFStringRef kCTFontDisplayNameAttribute;
KORVALUNE_C_API const CFStringRef kCTFontNameAttribute;

KORVALUNE_C_API CTFontDescriptorRef CTFontDescriptorCreateWithAttributes(CFDictionaryRef attributes);
/// Null when the descriptor lacks the attribute.
KORVALUNE_C_API CFTypeRef CTFontDescriptorCopyAttribute(CTFontDescriptorRef descriptor, CFStringRef attribute);

#pragma once

#include "platform/foundation/CFCollections.h"
#include "platform/foundation/CFString.h"

/// A text with one set of attributes over its whole length. Immutable.
KORVALUNE_OPAQUE_HANDLE(CFAttributedString);
using CFAttributedStringRef = const CFAttributedString*;

/// A `CTFont`; the system font at 12 points when absent.
KORVALUNE_C_API const CFStringRef kCTFontAttributeName;
/// A `CGColor`; black when absent.
KORVALUNE_C_API const CFStringRef kCTForegroundColorAttributeName;
/// A number that holds a `CTUnderlineStyle`.
KORVALUNE_C_API const CFStringRef kCTUnderlineStyleAttributeName;

enum CTUnderlineStyle : int32_t { kCTUnderlineStyleNone, kCTUnderlineStyleSingle };

/// Null for a null text. `attributes` may be null; later changes to it do not reach the new string.
KORVALUNE_C_API CFAttributedStringRef CFAttributedStringCreate(CFAllocatorRef, CFStringRef text,
                                                               CFDictionaryRef attributes);

#pragma once

#include "platform/text/CTFontDescriptor.h"

/// The outline fonts that were installed or registered when the collection was made. Immutable.
KORVALUNE_OPAQUE_HANDLE(CTFontCollection);
using CTFontCollectionRef = const CTFontCollection*;

/// A number; when it is not 0, only the first font of each display name is kept.
KORVALUNE_C_API const CFStringRef kCTFontCollectionRemoveDuplicatesOption;

/// `options` may be null.
KORVALUNE_C_API CTFontCollectionRef CTFontCollectionCreateFromAvailableFonts(CFDictionaryRef options);
/// One descriptor for each font.
KORVALUNE_C_API CFArrayRef CTFontCollectionCreateMatchingFontDescriptors(CTFontCollectionRef collection);

enum CTFontManagerScope : uint32_t { kCTFontManagerScopeProcess = 1 };

/// Makes the fonts in the files available to this process, from any thread. When one of the files holds no outline
/// font, none is registered and the answer is false. `errors` may be null; it receives the URLs that were refused.
KORVALUNE_C_API bool CTFontManagerRegisterFontsForURLs(CFArrayRef urls, CTFontManagerScope scope, CFArrayRef* errors);

#pragma once

#include "platform/foundation/CFCollections.h"
#include "platform/foundation/CFString.h"

// What is known about the types of image files. Both calls answer null for any other type.

/// A declaration's dictionary of tags.
KORVALUNE_C_API const CFStringRef kUTTypeTagSpecificationKey;
/// The tag that lists the file extensions, without their dots. It is an array even when there is only one.
KORVALUNE_C_API const CFStringRef kUTTagClassFilenameExtension;

KORVALUNE_C_API CFStringRef UTTypeCopyDescription(CFStringRef identifier);
KORVALUNE_C_API CFDictionaryRef UTTypeCopyDeclaration(CFStringRef identifier);

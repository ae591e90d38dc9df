#pragma once

#include "platform/foundation/CFBase.h"

#include <cstddef>

// A release callback runs once, when the provider or consumer dies. It does not run when the create call fails.

/// A source of bytes: a block of memory, or callbacks that read in sequence.
KORVALUNE_OPAQUE_HANDLE(CGDataProvider);
using CGDataProviderRef = CGDataProvider*;

using CGDataProviderReleaseDataCallback = void (*)(void* info, const void* data, size_t size);

struct CGDataProviderSequentialCallbacks {
    unsigned version;
    /// Answers the number of bytes read, 0 at the end.
    size_t (*getBytes)(void* info, void* buffer, size_t count);
    int64_t (*skipForward)(void* info, int64_t count);
    void (*rewind)(void* info);
    void (*releaseInfo)(void* info);
};

/// The memory is not copied: an image over it shows what it holds when the image is drawn.
KORVALUNE_C_API CGDataProviderRef CGDataProviderCreateWithData(void* info, const void* data, size_t size,
                                                               CGDataProviderReleaseDataCallback releaseData);
KORVALUNE_C_API CGDataProviderRef CGDataProviderCreateSequential(void* info,
                                                                 const CGDataProviderSequentialCallbacks* callbacks);

/// A sink for bytes.
KORVALUNE_OPAQUE_HANDLE(CGDataConsumer);
using CGDataConsumerRef = CGDataConsumer*;

struct CGDataConsumerCallbacks {
    /// Answers the number of bytes written, 0 when no more can be.
    size_t (*putBytes)(void* info, const void* buffer, size_t count);
    void (*releaseConsumer)(void* info);
};

KORVALUNE_C_API CGDataConsumerRef CGDataConsumerCreate(void* info, const CGDataConsumerCallbacks* callbacks);

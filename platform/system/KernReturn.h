#pragma once

#include <cstdint>

// The result codes of the Mach calls of the platform layer.

enum kern_return_t : int32_t {
    KERN_SUCCESS = 0,
    KERN_INVALID_ARGUMENT = 4,
    KERN_FAILURE = 5,
    KERN_RESOURCE_SHORTAGE = 6,
    KERN_NOT_SUPPORTED = 46,
    KERN_OPERATION_TIMED_OUT = 49,
};

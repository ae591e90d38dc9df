#pragma once

#include "graphics/IBitmapFilter.h"

/// What the test plug-in tells its host about the calls it received.
struct TurboPixelReport {
    int entries;
    int exits;
    void* nativeHandle;
    /// The registry's count of filters when the exit came.
    int32_t filtersAtExit;
};

/// The plug-in's own: its report, found by name.
extern "C" const TurboPixelReport* turboPixelReport();

#pragma once

/// Marks what a shared library of ours exports; everything else is hidden.
#define KORVALUNE_EXPORT __attribute__((visibility("default")))

/// A C call of the platform layer. None of them throws: without memory, a call answers null or false, or does nothing.
#define KORVALUNE_C_API extern "C" KORVALUNE_EXPORT

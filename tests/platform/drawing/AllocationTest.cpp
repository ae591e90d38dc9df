/*
 * Counts heap allocations and their bytes by replacing the global operator new, then compares the
 * counts around drawing calls. The throwing form goes through the nothrow one, so a request is
 * counted once.
 */
#include "tests/platform/drawing/Surface.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace {

// Kept per thread, so that allocations on other threads do not disturb the counts.
thread_local size_t allocations = 0, allocatedBytes = 0;

} // namespace

// These replace the platform library's too.
KORVALUNE_EXPORT void* operator new(size_t size, const std::nothrow_t&) noexcept {
    ++allocations;
    allocatedBytes += size;
    return std::malloc(size);
}

KORVALUNE_EXPORT void* operator new(size_t size) {
    if (void* memory = operator new(size, std::nothrow))
        return memory;
    throw std::bad_alloc();
}

KORVALUNE_EXPORT void operator delete(void* memory) noexcept {
    std::free(memory);
}

KORVALUNE_EXPORT void operator delete(void* memory, size_t) noexcept {
    std::free(memory);
}

namespace Korvalune::Test {
namespace {

TEST(Allocation, WarmSolidDrawingNeedsNoneAndAPathClipOnlyItsBounds) {
    Surface surface(1000, 1000);
    const auto draw = [&] {
        CGContextSaveGState(surface);
        CGContextClipToRect(surface, CGRectMake(5.5, 5.5, 50, 50));
        CGContextFillRect(surface, CGRectMake(0, 0, 20, 20));
        CGContextAddEllipseInRect(surface, CGRectMake(0, 0, 40, 30));
        CGContextDrawPath(surface, kCGPathFillStroke);
        CGContextRestoreGState(surface);
        CGContextStrokeRect(surface, CGRectMake(1, 1, 900, 900));
    };
    draw();
    // The first round may allocate; the second must not.
    allocations = allocatedBytes = 0;
    draw();
    EXPECT_EQ(allocations, 0u);

    CGContextAddEllipseInRect(surface, CGRectMake(500, 500, 40, 30));
    CGContextClip(surface);
    // The ellipse's bounds are 40 by 30 pixels: path and clip together must take at least 1200
    // bytes, at one per pixel, yet less than 2400.
    EXPECT_GE(allocatedBytes, 40u * 30);
    EXPECT_LT(allocatedBytes, 2u * 40 * 30);
}

} // namespace
} // namespace Korvalune::Test

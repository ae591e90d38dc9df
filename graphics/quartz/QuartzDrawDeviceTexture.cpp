/*
 * Holds a texture's pixels in one aligned block of memory and lets one holder at a time lock it.
 */
#include "graphics/quartz/QuartzDrawDeviceTexture.h"

#include <bit>

namespace Korvalune::Graphics {

IPtr<QuartzDrawDeviceTexture> QuartzDrawDeviceTexture::create(const TextureDescription& description) {
    // posix_memalign wants a power of two that is a multiple of the pointer size; any power of two
    // at least that large is one.
    if (!std::has_single_bit(description.alignment) || description.alignment < sizeof(void*))
        return nullptr;
    auto texture = adopt(new QuartzDrawDeviceTexture(description));
    if (posix_memalign(&texture->memory, description.alignment, texture->byteCount()) != 0)
        return nullptr;
    return texture;
}

ResultCode QuartzDrawDeviceTexture::lock(void** address, uint64* size) {
    if (!address || !size)
        return resultInvalidArgument;
    // Tests and sets in one step; a refused second lock leaves the first in force.
    if (std::exchange(locked, true))
        return resultFalse;
    *address = memory;
    *size = byteCount();
    return resultOk;
}

ResultCode QuartzDrawDeviceTexture::unlock() {
    return std::exchange(locked, false) ? resultOk : resultFalse;
}

ResultCode QuartzDrawDeviceTexture::getDescription(TextureDescription& result) {
    result = description;
    return resultOk;
}

} // namespace Korvalune::Graphics

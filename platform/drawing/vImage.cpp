/*
 * Converts four-byte pixels between straight and premultiplied alpha. The four public calls differ
 * only in the conversion and the place of alpha that they pass to `convertRows`, which checks both
 * buffers before it writes a row.
 */
#include "platform/drawing/vImage.h"

#include "platform/raster/PixelConversion.h"

using namespace Korvalune::Platform;

namespace {

enum class Alpha { first, last };

vImage_Error convertRows(const vImage_Buffer* from, const vImage_Buffer* to, decltype(Raster::premultiply) convert,
                         Alpha alpha) {
    if (!from || !to || !from->data || !to->data)
        return kvImageNullPointerArgument;
    // The destination sets the size of the work, so a larger source is allowed: a 10 by 10
    // destination takes the top left 10 by 10 pixels of a 20 by 20 source.
    if (to->width > from->width || to->height > from->height)
        return kvImageRoiLargerThanInputBuffer;
    // Dividing avoids the overflow that width times 4 could have. 43 bytes hold 10 whole pixels,
    // so a width of 10 passes and 11 fails.
    if (from->rowBytes / 4 < from->width || to->rowBytes / 4 < to->width)
        return kvImageInvalidRowBytes;
    // Rows are found by each buffer's own stride, so the two may be padded differently.
    for (size_t row = 0; row < to->height; ++row)
        convert(static_cast<const uint8_t*>(from->data) + row * from->rowBytes,
                static_cast<uint8_t*>(to->data) + row * to->rowBytes, to->width, alpha == Alpha::first);
    return kvImageNoError;
}

} // namespace

vImage_Error vImagePremultiplyData_ARGB8888(const vImage_Buffer* source, const vImage_Buffer* destination,
                                            vImage_Flags) {
    return convertRows(source, destination, Raster::premultiply, Alpha::first);
}

vImage_Error vImagePremultiplyData_RGBA8888(const vImage_Buffer* source, const vImage_Buffer* destination,
                                            vImage_Flags) {
    return convertRows(source, destination, Raster::premultiply, Alpha::last);
}

vImage_Error vImageUnpremultiplyData_ARGB8888(const vImage_Buffer* source, const vImage_Buffer* destination,
                                              vImage_Flags) {
    return convertRows(source, destination, Raster::unpremultiply, Alpha::first);
}

vImage_Error vImageUnpremultiplyData_RGBA8888(const vImage_Buffer* source, const vImage_Buffer* destination,
                                              vImage_Flags) {
    return convertRows(source, destination, Raster::unpremultiply, Alpha::last);
}

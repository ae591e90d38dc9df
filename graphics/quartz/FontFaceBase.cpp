/*
 * Answers questions about metrics and text extents from what the face has kept, then from the
 * device, and last from the face's own measurements. Whichever source answers first is stored, so
 * a face first asked without a device keeps its own figures even when a device is passed later.
 * Widths are taken from the bounds and so share their cache.
 */
#include "graphics/quartz/FontFaceBase.h"

#include "graphics/IDrawDevice.h"
#include "platform/foundation/Guarded.h"

namespace Korvalune::Graphics {

ResultCode FontFaceBase::getDeviceMetrics(IDrawDevice* device, FontMetrics& metrics) {
    if (getCachedMetrics(metrics) == resultOk)
        return resultOk;
    // The face's own metrics are fetched after a failed device call too, so they replace anything
    // it left behind.
    if (!device || device->getFontMetrics(this, metrics) != resultOk)
        getMetrics(metrics);
    setCachedMetrics(metrics);
    return resultOk;
}

ResultCode FontFaceBase::getStringBounds(IDrawDevice* device, const char16* text, VRect<double>& bounds) {
    if (!text)
        return resultInvalidArgument;
    const uint64 length = std::char_traits<char16>::length(text);
    if (lookupTextExtent(text, length, bounds) == resultOk)
        return resultOk;
    if (!device || device->getStringBounds(this, text, bounds) != resultOk)
        bounds = measureOwnExtent(device, text);
    storeTextExtent(text, length, bounds);
    return resultOk;
}

ResultCode FontFaceBase::getStringWidth(IDrawDevice* device, const char16* text, double& width) {
    VRect<double> bounds;
    // The qualified call stays with this class's version even if a derived face overrides
    // getStringBounds. A null text leaves width untouched.
    const ResultCode result = FontFaceBase::getStringBounds(device, text, bounds);
    if (result == resultOk)
        width = bounds.width;
    return result;
}

VRect<double> FontFaceBase::measureOwnExtent(IDrawDevice* device, const char16* text) {
    double width = 0;
    // The reset matters because a failed call may have written to width already.
    if (getTextWidth(text, width) != resultOk)
        width = 0;
    FontMetrics metrics;
    FontFaceBase::getDeviceMetrics(device, metrics);
    // The height comes from the metrics and not from the text: ascent 12 and descent 4 give 16 for
    // any string.
    return {0, 0, width, metrics.ascent + metrics.descent};
}

ResultCode FontFaceBase::getCachedMetrics(FontMetrics& metrics) const {
    if (!cachedMetrics)
        return resultFalse;
    metrics = *cachedMetrics;
    return resultOk;
}

ResultCode FontFaceBase::lookupTextExtent(const char16* text, uint64 length, VRect<double>& bounds) {
    // The key only borrows the text, so a lookup copies no characters. A hit also makes the entry
    // the most recently used.
    const TextData* data = extents.get(TextKey{std::u16string_view{text, length}});
    if (!data)
        return resultFalse;
    bounds = data->extent;
    return resultOk;
}

void FontFaceBase::storeTextExtent(const char16* text, uint64 length, const VRect<double>& bounds) {
    // Without memory the text is simply measured again next time.
    guarded([&] {
        // The kept key needs its own copy, since the caller's text may be gone by the next lookup.
        ExtentCache::KeyPtr key{new TextKey{std::u16string{text, length}}};
        extents.insert(std::move(key), ExtentCache::ValuePtr{new TextData{bounds}});
    });
}

} // namespace Korvalune::Graphics

/*
 * Offers a registry one filter that inverts pixels, under three names, and records the calls that
 * the plug-in receives. BitmapFilterEntry() and BitmapFilterExit() both write to one static
 * report, whose address turboPixelReport() hands out. The filter works on demand: setParameter()
 * keeps a bitmap and drops the old result, and getParameter() calls process() when there is no
 * output yet.
 */
#include "tests/graphics/filters/plugin/TurboPixel.h"

#include "base/FUnknownImpl.h"
#include "base/FVariant.h"
#include "graphics/IBitmapFactory.h"
#include "graphics/IFactory.h"

#include <cstring>

// A filter plug-in as a third party would write one: it sees the library only through its interfaces.
namespace {

using namespace Korvalune;
using namespace Korvalune::Graphics;

// Static data of the library, so the counts start from zero again if it is unloaded and loaded
// anew.
TurboPixelReport report{};

/// Inverts the colour of premultiplied pixels, keeping alpha: (a - r, a - g, a - b, a).
class TurboInvert final : public Implements<Directly<IBitmapFilter>> {
public:
    // If the context is not a factory, this stays null and process() fails, which getParameter()
    // reports as resultInternalError.
    explicit TurboInvert(FUnknown* context) : factory(query<IFactory>(context)) {}

    int32 getParameterCount(int32) override { return 1; }
    const char8* getParameterName(int32 index, int32) override { return index == 0 ? "Bitmap" : ""; }
    uint32 getParameterType(int32 index, int32) override { return index == 0 ? kBitmap : kNone; }

    ResultCode setParameter(const char8* name, const FVariant& value) override {
        auto bitmap = name && std::strcmp(name, "Bitmap") == 0 ? query<IBitmap>(value.getObject()) : nullptr;
        // A wrong name or a value that is no bitmap leaves the former input and output as they
        // were.
        if (!bitmap)
            return resultInvalidArgument;
        input = std::move(bitmap);
        // Without this the next getParameter() would return the result for the former input.
        output = nullptr;
        return resultOk;
    }

    ResultCode getParameter(const char8* name, FVariant& value, int32 direction) override {
        if (direction != kOutput || !name || std::strcmp(name, "Bitmap") != 0)
            return resultInvalidArgument;
        if (!output && !process())
            return resultInternalError;
        value.borrow(static_cast<FUnknown*>(output.get()));
        return resultOk;
    }

private:
    bool process() {
        IBitmapFactory* bitmaps = factory && input ? factory->getBitmapFactory() : nullptr;
        if (!bitmaps)
            return false;
        const VSize<double> size = input->getSize();
        output = adopt(bitmaps->createBitmap(size));
        const auto from = adopt(input->lockPixels(IBitmap::kLockPremultiplied));
        const auto to = output ? adopt(output->lockPixels(IBitmap::kLockPremultiplied | IBitmap::kLockWrite)) : nullptr;
        if (!from || !to)
            return false;
        // The height is not asked for: the loop relies on getAddress() giving null past the last
        // row.
        for (uint32 y = 0; from->getAddress(y) && to->getAddress(y); ++y) {
            const auto* in = static_cast<const uint8*>(from->getAddress(y));
            auto* out = static_cast<uint8*>(to->getAddress(y));
            for (uint32 x = 0; x < static_cast<uint32>(size.width); ++x, in += 4, out += 4) {
                // The fourth byte is alpha. Premultiplied colours do not exceed it, so the
                // difference cannot wrap: alpha 0x80 and colour 0x20 give 0x60.
                for (int c = 0; c < 3; ++c)
                    out[c] = static_cast<uint8>(in[3] - in[c]);
                out[3] = in[3];
            }
        }
        return true;
    }

    IPtr<IFactory> factory;
    IPtr<IBitmap> input;
    IPtr<IBitmap> output;
};

// The name is ignored, which lets one function serve all three registrations.
IBitmapFilter* createTurboInvert(const char8*, FUnknown* context) {
    return new TurboInvert(context);
}

} // namespace

extern "C" KORVALUNE_EXPORT void BitmapFilterEntry(IBitmapFilterFactory* factory, void* nativeHandle) {
    ++report.entries;
    report.nativeHandle = nativeHandle;
    factory->registerFilter(createTurboInvert, "TurboInvert");
    factory->registerFilter(createTurboInvert, "Tint");
    factory->registerFilter(createTurboInvert, "CIColorInvert");
    factory->unregisterFilter("Rotate");
}

extern "C" KORVALUNE_EXPORT void BitmapFilterExit(IBitmapFilterFactory* factory) {
    ++report.exits;
    // Taken during the call, to show whether the registry was still whole when the exit came.
    report.filtersAtExit = factory->getFilterCount();
}

extern "C" KORVALUNE_EXPORT const TurboPixelReport* turboPixelReport() {
    // Valid only while the library is mapped, so a reader that lets go of the library has to copy
    // the report first.
    return &report;
}

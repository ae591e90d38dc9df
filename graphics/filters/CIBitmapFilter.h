#pragma once

#include "base/FUnknownImpl.h"
#include "graphics/IBitmap.h"
#include "graphics/IBitmapFilter.h"
#include "platform/imagefilter/CIFilter.h"

#include <string>
#include <vector>

namespace Korvalune::Graphics {

/// One CoreImage filter behind the library's parameters: numbers from 0 to 1 across the slider's range, colours as
/// 0xAARRGGBB, the input image as "Bitmap", vectors and matrices as objects. Renders its output at every read.
/// Used by one thread at a time.
class CIBitmapFilter final : public Implements<Directly<IBitmapFilter>> {
public:
    /// A `BitmapFilterCreator`; the context is not used.
    static IBitmapFilter* create(const char8* name, FUnknown* context);

    explicit CIBitmapFilter(const char8* name);

    int32 getParameterCount(int32 direction) override;
    const char8* getParameterName(int32 index, int32 direction) override;
    uint32 getParameterType(int32 index, int32 direction) override;
    ResultCode setParameter(const char8* name, const FVariant& value) override;
    ResultCode getParameter(const char8* name, FVariant& value, int32 direction) override;

private:
    /// An input key with its current CoreImage value, and the name the host knows it by.
    struct Parameter {
        IPtr<const CFString> key;
        IPtr<const CFObject> value;
        std::string name;
    };

    Parameter* find(const char8* key);
    CFDictionaryRef attributesOf(const Parameter& parameter) const;
    /// The key's slider bounds; 0 and 1 where they are missing.
    std::pair<double, double> sliderBounds(const Parameter& parameter) const;
    bool isRelative(const Parameter& parameter) const;
    void refreshExtent();
    void render();

    IPtr<IBitmap> result;
    IPtr<CIFilter> filter;
    std::vector<Parameter> parameters;
    IPtr<const CFDictionary> attributes;
    VRect<double> extent{0, 0, 200, 200};
};

/// Where a number lies between slider bounds, from 0 to 1; 0 when the bounds are equal, so that there is no range.
double sliderFraction(double value, double min, double max);

} // namespace Korvalune::Graphics

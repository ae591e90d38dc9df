/*
 * Tests the image filters by rendering their output into memory and comparing bytes. A test builds
 * a picture as Bytes, wraps it with imageOf, sets up a filter with filterOver and setNumber, and
 * draws the output image with rendered. Image coordinates have y going up from the bottom left,
 * while Bytes has its top row first, so many expected values depend on that flip. Other tests
 * cover the filter list, the attribute dictionaries and parts that cannot be drawn.
 */
#include "platform/imagefilter/CIContext.h"
#include "platform/imagefilter/CIFilter.h"
#include "platform/imagefilter/CIVector.h"
#include "platform/imagefilter/NSAffineTransform.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <numbers>
#include <string>
#include <vector>

namespace Korvalune::Testing {
namespace {

/// Premultiplied RGBA bytes, top row first.
struct Bytes {
    // `data` holds width * height * 4 bytes, with no padding between rows.
    size_t width, height;
    std::vector<uint8_t> data;

    const uint8_t* at(size_t x, size_t y) const { return &data[(y * width + x) * 4]; }
};

// Big endian order with alpha last puts the bytes in memory as R, G, B, A on any processor.
constexpr CGBitmapInfo kRGBA = kCGImageAlphaPremultipliedLast | kCGBitmapByteOrder32Big;

IPtr<CGImage> imageOf(const Bytes& bytes) {
    const auto space = adopt(CGColorSpaceCreateDeviceRGB());
    // Given no release callback, the provider does not own the pixels. The Bytes must therefore
    // outlive the image and whatever still draws from it.
    const auto provider = adopt(CGDataProviderCreateWithData(nullptr, bytes.data.data(), bytes.data.size(), nullptr));
    return adopt(CGImageCreate(bytes.width, bytes.height, 8, 32, bytes.width * 4, space.get(), kRGBA, provider.get(),
                               nullptr, false, kCGRenderingIntentDefault));
}

/// What a context over memory shows after drawing the part of the image, one pixel per unit.
Bytes rendered(const CIImage* image, CGRect part) {
    // The casts drop fractions and need finite sizes that are not negative, so callers pass parts
    // of whole pixels.
    Bytes bytes{size_t(part.size.width), size_t(part.size.height), {}};
    // Sized before the context is made, since the context writes straight into this memory. The
    // zeros leave transparent black wherever the image draws nothing.
    bytes.data.resize(bytes.width * bytes.height * 4);
    const auto space = adopt(CGColorSpaceCreateDeviceRGB());
    const auto context = adopt(
        CGBitmapContextCreate(bytes.data.data(), bytes.width, bytes.height, 8, bytes.width * 4, space.get(), kRGBA));
    CIContext::contextWithCGContext(context.get(), nullptr)
        ->drawImage(image, CGRectMake(0, 0, part.size.width, part.size.height), part);
    // Drawing may be deferred, so the bytes are complete only after the flush.
    CGContextFlush(context.get());
    return bytes;
}

IPtr<const CFString> string(const char* text) {
    return adopt(CFStringCreateWithCString(kCFAllocatorDefault, text, kCFStringEncodingUTF8));
}

IPtr<const CFObject> number(double value) {
    return adopt(reinterpret_cast<const CFObject*>(CFNumberCreate(kCFAllocatorDefault, kCFNumberDoubleType, &value)));
}

IPtr<CIFilter> filterOver(const char* name, const CIImage* image) {
    // The name must be a known one: an unknown name gives null, and the filter is used here
    // without a check.
    auto filter = CIFilter::filterWithName(string(name).get());
    // A new filter has no values, not even its defaults, until this call.
    filter->setDefaults();
    if (image)
        filter->setValueForKey(image, kCIInputImageKey);
    return filter;
}

void setNumber(const IPtr<CIFilter>& filter, const char* key, double value) {
    filter->setValueForKey(number(value).get(), string(key).get());
}

/// A picture whose quarters differ, with a marked top left corner.
Bytes quarters(size_t width, size_t height) {
    Bytes bytes{width, height, std::vector<uint8_t>(width * height * 4)};
    for (size_t y = 0; y < height; ++y) {
        for (size_t x = 0; x < width; ++x) {
            uint8_t* pixel = &bytes.data[(y * width + x) * 4];
            // Red tells left from right and green tells top from bottom, so each quarter has its
            // own pair. Blue marks one single corner. A flip, a turn or a shift by one pixel
            // therefore changes some byte.
            pixel[0] = x < width / 2 ? 200 : 20;
            pixel[1] = y < height / 2 ? 180 : 40;
            pixel[2] = x == 0 && y == 0 ? 255 : 60;
            pixel[3] = 255;
        }
    }
    return bytes;
}

std::string namesOf(CFArrayRef names) {
    std::string joined;
    for (CFIndex i = 0; i < CFArrayGetCount(names); ++i) {
        // Names must fit in 63 bytes and the terminator, since the result of the call is not
        // checked.
        char buffer[64];
        CFStringGetCString(static_cast<CFStringRef>(CFArrayGetValueAtIndex(names, i)), buffer, sizeof buffer,
                           kCFStringEncodingUTF8);
        // The space goes before each name but the first, so an empty array gives an empty string.
        joined += std::string(i ? " " : "") + buffer;
    }
    return joined;
}

TEST(CoreImage, ListsItsFiltersByCategory) {
    // A null category stands for all filters. The names are compared as one string, so their order
    // counts too.
    EXPECT_EQ(namesOf(CIFilter::filterNamesInCategory(nullptr).get()),
              "CIGaussianBlur CIBoxBlur CIColorControls CIColorInvert CIColorMonochrome CIHueAdjust CIExposureAdjust "
              "CIAffineTransform CICrop CISourceOverCompositing CIMultiplyCompositing CIConstantColorGenerator "
              "CILinearGradient");
    EXPECT_EQ(namesOf(CIFilter::filterNamesInCategory(kCICategoryBlur).get()), "CIGaussianBlur CIBoxBlur");
    EXPECT_EQ(namesOf(CIFilter::filterNamesInCategory(kCICategoryGenerator).get()),
              "CIConstantColorGenerator CILinearGradient");
    // An unknown category gives an empty array rather than null.
    EXPECT_EQ(namesOf(CIFilter::filterNamesInCategory(string("CICategoryNone").get()).get()), "");
    // Differs from the real name only in a small b: names are case sensitive.
    EXPECT_FALSE(CIFilter::filterWithName(string("CIGaussianblur").get()));
    EXPECT_FALSE(CIFilter::filterWithName(nullptr));
}

TEST(CoreImage, DescribesEachInput) {
    const auto blur = CIFilter::filterWithName(string("CIGaussianBlur").get());
    EXPECT_EQ(namesOf(blur->inputKeys()), "inputImage inputRadius");
    EXPECT_EQ(namesOf(blur->outputKeys()), "outputImage");
    // The attributes hold one dictionary per input, under the input's name. It is borrowed from
    // the filter, so it is not adopted.
    const auto radius =
        static_cast<CFDictionaryRef>(CFDictionaryGetValue(blur->attributes(), string("inputRadius").get()));
    ASSERT_TRUE(radius);
    EXPECT_TRUE(CFEqual(CFDictionaryGetValue(radius, kCIAttributeClass), string("NSNumber").get()));
    EXPECT_TRUE(CFEqual(CFDictionaryGetValue(radius, kCIAttributeDefault), number(10).get()));
    EXPECT_TRUE(CFEqual(CFDictionaryGetValue(radius, kCIAttributeSliderMax), number(100).get()));
    EXPECT_TRUE(CFEqual(CFDictionaryGetValue(radius, kCIAttributeType), kCIAttributeTypeDistance));
    const auto image = static_cast<CFDictionaryRef>(CFDictionaryGetValue(blur->attributes(), kCIInputImageKey));
    EXPECT_TRUE(CFEqual(CFDictionaryGetValue(image, kCIAttributeClass), string("CIImage").get()));
    // An image input has no default, which is why a blur without an image has no output further
    // down.
    EXPECT_FALSE(CFDictionaryGetValue(image, kCIAttributeDefault));

    // Values of another class are ignored; the output needs an image.
    EXPECT_EQ(blur->valueForKey(string("inputRadius").get()), nullptr);
    blur->setDefaults();
    // The input wants a number, so this string is dropped and the default of 10 stays.
    blur->setValueForKey(string("ten").get(), string("inputRadius").get());
    EXPECT_TRUE(CFEqual(blur->valueForKey(string("inputRadius").get()), number(10).get()));
    EXPECT_FALSE(blur->outputImage());
    EXPECT_EQ(blur->valueForKey(kCIOutputImageKey), nullptr);
}

TEST(CoreImage, KeepsPicturesUprightThroughImagesAndContexts) {
    const Bytes source = quarters(6, 4);
    const auto image = CIImage::imageWithCGImage(imageOf(source).get());
    const CGRect extent = image->extent();
    EXPECT_TRUE(CGRectEqualToRect(extent, CGRectMake(0, 0, 6, 4)));
    // Byte for byte equal: at one pixel per unit nothing may be resampled or rounded.
    EXPECT_EQ(rendered(image.get(), extent).data, source.data);

    // The lower right quarter, which starts at y = 0.
    const Bytes corner = rendered(image.get(), CGRectMake(3, 0, 3, 2));
    for (size_t y = 0; y < 2; ++y) {
        for (size_t x = 0; x < 3; ++x)
            EXPECT_EQ(std::memcmp(corner.at(x, y), source.at(x + 3, y + 2), 4), 0) << x << ", " << y;
    }
    // Turned a quarter to the left about the origin and moved back into view: the top left corner goes bottom left.
    const auto turned = image->imageByApplyingTransform({0, 1, -1, 0, 4, 0});
    EXPECT_TRUE(CGRectEqualToRect(turned->extent(), CGRectMake(0, 0, 4, 6)));
    const Bytes left = rendered(turned.get(), turned->extent());
    // In rows from the top, pixel (x, y) of the result comes from (5 - y, x) of the source. The
    // marked pixel (0, 0) is thus found at (0, 5), the bottom left.
    for (size_t y = 0; y < 6; ++y) {
        for (size_t x = 0; x < 4; ++x)
            EXPECT_EQ(std::memcmp(left.at(x, y), source.at(5 - y, x), 4), 0) << x << ", " << y;
    }
}

TEST(CoreImage, DrawsNothingForPartsItCannotHold) {
    const auto red = CIImage::imageWithColor(CIColor::colorWithRed(1, 0, 0).get());
    // A plain colour has no edges, so the caller's part alone limits what is drawn.
    EXPECT_TRUE(CGRectIsInfinite(red->extent()));
    const auto context = CIContext::contextWithCGContext(nullptr, nullptr);
    EXPECT_FALSE(context);
    Bytes bytes{2, 2, std::vector<uint8_t>(16)};
    const auto space = adopt(CGColorSpaceCreateDeviceRGB());
    const auto target = adopt(CGBitmapContextCreate(bytes.data.data(), 2, 2, 8, 8, space.get(), kRGBA));
    const auto ci = CIContext::contextWithCGContext(target.get(), nullptr);
    // Parts that are endless, far too large, not a number, null or empty. In the last one 1e300 +
    // 2 equals 1e300, so its right edge cannot be told from its left.
    for (const CGRect part : {red->extent(), CGRectMake(0, 0, 1e12, 1e12), CGRectMake(0, 0, NAN, 2), CGRectNull,
                              CGRectMake(0, 0, 0, 2), CGRectMake(1e300, 0, 2, 2)}) {
        ci->drawImage(red.get(), CGRectMake(0, 0, 2, 2), part);
        // An image is ruled out only for the very wide parts. For the others the call just has to
        // return.
        EXPECT_FALSE(ci->createCGImage(red.get(), part) && part.size.width > 1e6);
    }
    CGContextFlush(target.get());
    // The target started as zeros and must still be all zeros, though the colour drawn was opaque
    // red.
    EXPECT_EQ(bytes.data, std::vector<uint8_t>(16));
    // A finite part of the same endless image does draw, even away from the origin.
    EXPECT_EQ(rendered(red.get(), CGRectMake(-5, 7, 2, 1)).data,
              (std::vector<uint8_t>{255, 0, 0, 255, 255, 0, 0, 255}));
    // The extent is the null rectangle, which differs from an empty one at the origin.
    EXPECT_TRUE(CGRectIsNull(CIImage::emptyImage()->extent()));
}

TEST(CoreImage, BoxBlurAveragesASquare) {
    // One white pixel in the middle of transparent black spreads to the 5 x 5 square around it, as 1/25 each.
    Bytes dot{9, 9, std::vector<uint8_t>(9 * 9 * 4)};
    // All four bytes are 250, alpha included, so the pixel is valid premultiplied data. 250 / 25
    // is exactly 10, which leaves no rounding to allow for.
    std::memset(&dot.data[(4 * 9 + 4) * 4], 250, 4);
    const auto blur = filterOver("CIBoxBlur", CIImage::imageWithCGImage(imageOf(dot).get()).get());
    setNumber(blur, "inputRadius", 2);
    const Bytes spread = rendered(blur->outputImage().get(), CGRectMake(0, 0, 9, 9));
    for (size_t y = 0; y < 9; ++y) {
        for (size_t x = 0; x < 9; ++x) {
            // Radius 2 reaches two pixels to each side of (4, 4), that is 2 to 6 on both axes.
            const bool inside = x >= 2 && x <= 6 && y >= 2 && y <= 6;
            EXPECT_EQ(spread.at(x, y)[3], inside ? 10 : 0) << x << ", " << y;
        }
    }
}

TEST(CoreImage, GaussianBlurKeepsTheMassAndSpreadsItBySigma) {
    // A white 5 x 5 square: its own spread adds (5^2 - 1) / 12 = 2 to the variance.
    constexpr size_t kSize = 61, kMiddle = 30;
    Bytes square{kSize, kSize, std::vector<uint8_t>(kSize * kSize * 4)};
    // Writes rows 28 to 32, five white pixels in each, starting at column 28.
    for (size_t y = kMiddle - 2; y <= kMiddle + 2; ++y)
        std::memset(&square.data[(y * kSize + kMiddle - 2) * 4], 255, 5 * 4);
    for (const double sigma : {2.0, 5.0}) {
        const auto blur = filterOver("CIGaussianBlur", CIImage::imageWithCGImage(imageOf(square).get()).get());
        setNumber(blur, "inputRadius", sigma);
        const auto output = blur->outputImage();
        // The extent grows by the reach of the three boxes.
        EXPECT_GE(CGRectGetMaxX(output->extent()) - kSize, 2 * sigma);
        const Bytes spread = rendered(output.get(), CGRectMake(0, 0, kSize, kSize));
        // The blur is the same along both axes, so the spread is too.
        double mass = 0, across = 0, down = 0;
        for (size_t y = 0; y < kSize; ++y) {
            for (size_t x = 0; x < kSize; ++x) {
                // Alpha serves as the weight. The sums below are the total weight and its second
                // moments about the middle, and moment over mass is the variance along that axis.
                const double a = spread.at(x, y)[3], dx = double(x) - kMiddle, dy = double(y) - kMiddle;
                mass += a;
                across += a * dx * dx;
                down += a * dy * dy;
            }
        }
        // The square holds 25 * 255 = 6375. Each blurred pixel is rounded to a whole byte, which
        // shifts the sum, so 5 percent is allowed.
        EXPECT_NEAR(mass, 25 * 255, 25 * 255 * 0.05) << sigma;
        // Variances add under a blur. Sigma 2 gives sqrt(4 + 2), about 2.45, and sigma 5 gives
        // sqrt(25 + 2), about 5.20. The allowance is a tenth of sigma.
        EXPECT_NEAR(std::sqrt(across / mass), std::sqrt(sigma * sigma + 2), 0.1 * sigma) << sigma;
        EXPECT_NEAR(std::sqrt(down / mass), std::sqrt(sigma * sigma + 2), 0.1 * sigma) << sigma;
        // Four pixels to either side of the middle must match exactly: a box set off centre would
        // shift the weight to one side.
        EXPECT_EQ(spread.at(kMiddle - 4, kMiddle)[3], spread.at(kMiddle + 4, kMiddle)[3]);
        EXPECT_EQ(spread.at(kMiddle, kMiddle - 4)[3], spread.at(kMiddle, kMiddle + 4)[3]);
    }
}

TEST(CoreImage, AdjustsColoursByTheirFormulas) {
    const Bytes pixel{1, 1, {200, 100, 50, 255}};
    const auto image = CIImage::imageWithCGImage(imageOf(pixel).get());
    // Draws the filter's single output pixel and widens its bytes to int, so a mismatch prints as
    // numbers.
    const auto channels = [&](const IPtr<CIFilter>& filter) {
        const Bytes out = rendered(filter->outputImage().get(), CGRectMake(0, 0, 1, 1));
        return std::vector<int>(out.data.begin(), out.data.end());
    };
    // Expected values run from 0 to 1 and are scaled to bytes. One step of difference is allowed
    // for rounding.
    const auto near = [](const std::vector<int>& got, const std::vector<double>& unit) {
        for (size_t c = 0; c < 4; ++c)
            EXPECT_NEAR(got[c], unit[c] * 255, 1) << c;
    };
    const double r = 200 / 255.0, g = 100 / 255.0, b = 50 / 255.0;
    // The weights add up to 1, so greys keep their value. This pixel comes to about 0.461, or 118
    // as a byte.
    const double luma = 0.2125 * r + 0.7154 * g + 0.0721 * b;

    const auto controls = filterOver("CIColorControls", image.get());
    setNumber(controls, "inputSaturation", 0);
    near(channels(controls), {luma, luma, luma, 1});
    // The filter keeps its values between outputs, so the saturation has to go back to 1 before
    // the other two inputs are tested alone.
    setNumber(controls, "inputSaturation", 1);
    setNumber(controls, "inputBrightness", 0.1);
    setNumber(controls, "inputContrast", 2);
    // Brightness is added first, then contrast stretches about 0.5. Red gives (0.784 + 0.1 - 0.5)
    // * 2 + 0.5 = 1.27 and is clamped to 1; green comes to about 0.484.
    near(channels(controls), {1, (g + 0.1 - 0.5) * 2 + 0.5, (b + 0.1 - 0.5) * 2 + 0.5, 1});

    near(channels(filterOver("CIColorInvert", image.get())), {1 - r, 1 - g, 1 - b, 1});

    const auto exposure = filterOver("CIExposureAdjust", image.get());
    // One stop doubles every channel. Red would reach 1.57 and is clamped.
    setNumber(exposure, "inputEV", 1);
    near(channels(exposure), {1, 2 * g, 2 * b, 1});

    const auto monochrome = filterOver("CIColorMonochrome", image.get());
    // No colour is set, so the default tint of 0.6, 0.45 and 0.3 applies, scaled by the luma. At
    // intensity 0.5 the result is halfway between the pixel and its tinted grey.
    setNumber(monochrome, "inputIntensity", 0.5);
    near(channels(monochrome), {(r + luma * 0.6) / 2, (g + luma * 0.45) / 2, (b + luma * 0.3) / 2, 1});

    // A third of a turn takes red to green and green to blue; greys stay.
    const auto hue = filterOver("CIHueAdjust", image.get());
    setNumber(hue, "inputAngle", 2 * std::numbers::pi / 3);
    near(channels(hue), {b, r, g, 1});
}

TEST(CoreImage, CompositesAndGeneratesGradients) {
    // The colour is given without premultiplying: white at half alpha.
    const auto half = CIImage::imageWithColor(CIColor::colorWithRed(1, 1, 1, 0.5).get());
    const auto green = CIImage::imageWithColor(CIColor::colorWithRed(0, 1, 0).get());
    const auto over = filterOver("CISourceOverCompositing", half.get());
    over->setValueForKey(green.get(), kCIInputBackgroundImageKey);
    // Red and blue are 0.5 + 0.5 * 0, which rounds to 128. Green and alpha are 0.5 + 0.5 * 1,
    // full.
    EXPECT_EQ(rendered(over->outputImage().get(), CGRectMake(0, 0, 1, 1)).data,
              (std::vector<uint8_t>{128, 255, 128, 255}));

    // No colours are set, so the gradient runs between its defaults, from white to black.
    const auto gradient = filterOver("CILinearGradient", nullptr);
    gradient->setValueForKey(CIVector::vectorWithX(0, 0).get(), string("inputPoint0").get());
    gradient->setValueForKey(CIVector::vectorWithX(4, 0).get(), string("inputPoint1").get());
    // The part starts one pixel before the first point and ends one past the second, to show both
    // clamped ends.
    const Bytes ramp = rendered(gradient->outputImage().get(), CGRectMake(-1, 0, 6, 1));
    // Pixel centres at -0.5, 0.5, ... 4.5: t clamped, then 1/8, 3/8, 5/8, 7/8 of the way from white to black.
    const int expected[] = {255, 223, 159, 96, 32, 0};
    for (size_t x = 0; x < 6; ++x)
        EXPECT_NEAR(ramp.at(x, 0)[0], expected[x], 1) << x;
}

} // namespace
} // namespace Korvalune::Testing

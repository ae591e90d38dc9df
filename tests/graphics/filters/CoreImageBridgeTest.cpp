/*
 * Checks that Core Image filters work behind the same filter interface as the software ones. A
 * test makes a filter by its Core Image name, sets parameters as variants and reads the output as
 * a bitmap. On the way numbers become fractions of a slider range, points and rectangles become
 * fractions of the image size, and the y axis is turned over, so each of these conversions is
 * checked against pixels worked out by hand. The rest covers outputs without bounds, values of the
 * wrong type, extreme numbers and names that no filter has.
 */
#include "graphics/UpwardCalls.h"
#include "graphics/filters/CIBitmapFilter.h"
#include "graphics/filters/ValueObjects.h"
#include "tests/graphics/filters/FilterFixture.h"

#include <cmath>
#include <string>

namespace Korvalune::Testing {
namespace {

using CoreImageBridge = FilterFixture;

// The order matters: the first test expects these names in the registry in just this sequence.
const char8* const kCoreImageNames[] = {"CIGaussianBlur",
                                        "CIBoxBlur",
                                        "CIColorControls",
                                        "CIColorInvert",
                                        "CIColorMonochrome",
                                        "CIHueAdjust",
                                        "CIExposureAdjust",
                                        "CIAffineTransform",
                                        "CICrop",
                                        "CISourceOverCompositing",
                                        "CIMultiplyCompositing",
                                        "CIConstantColorGenerator",
                                        "CILinearGradient"};

/// Red along the top row, blue down the left column, green elsewhere: upside down or mirrored, it shows.
Pixels asymmetric(uint32 width, uint32 height) {
    // Widened before multiplying, so that the count is not limited to 32 bits.
    Pixels pixels(size_t{width} * height, 0xFF00FF00);
    for (uint32 x = 0; x < width; ++x)
        pixels[x] = 0xFFFF0000;
    // Starts at 1, because the top left corner belongs to the red row.
    for (uint32 y = 1; y < height; ++y)
        pixels[size_t{y} * width] = 0xFF0000FF;
    return pixels;
}

// Returns a copy made from a first variant around the raw pointer, so the filter is given the copy
// and never the first one.
FVariant owning(FUnknown* object) {
    const FVariant borrowed(object);
    return FVariant(borrowed);
}

TEST_F(CoreImageBridge, RegistersEveryCoreImageFilterAfterTheSoftwareOnes) {
    // The eight software filters hold indices 0 to 7, so the first Core Image name is at 8.
    ASSERT_EQ(registry->getFilterCount(), int32(8 + std::size(kCoreImageNames)));
    for (size_t i = 0; i < std::size(kCoreImageNames); ++i)
        EXPECT_STREQ(registry->getFilterName(int32(8 + i)), kCoreImageNames[i]);
    for (const char8* name : kCoreImageNames) {
        const auto made = filter(name);
        ASSERT_TRUE(made) << name;
        EXPECT_TRUE(query<IBitmapFilter>(made));
        // An interface that the filter does not have must be refused, not answered with some
        // pointer.
        EXPECT_FALSE(query<IVector>(made));
    }
}

TEST(CoreImageCategories, RegisterTheNamesOfOneCategory) {
    // A new registry already holds the eight software filters, so two more from one category make
    // ten.
    const auto registry = adopt(createBitmapFilterFactory(nullptr));
    registerCoreImageFilters(registry.get(), "CICategoryCompositeOperation");
    ASSERT_EQ(registry->getFilterCount(), 10);
    EXPECT_STREQ(registry->getFilterName(8), "CISourceOverCompositing");
    EXPECT_STREQ(registry->getFilterName(9), "CIMultiplyCompositing");
    // Neither an unknown category nor a null registry may add anything or crash.
    registerCoreImageFilters(registry.get(), "CICategoryNoSuchThing");
    registerCoreImageFilters(nullptr, nullptr);
    EXPECT_EQ(registry->getFilterCount(), 10);
}

TEST_F(CoreImageBridge, ShowsAPictureUpright) {
    // Width and height differ, so swapped sides would show as well. At their default settings
    // these three filters leave the picture as it is, and any difference comes from the way in or
    // out.
    const Pixels source = asymmetric(5, 3);
    for (const char8* name : {"CIAffineTransform", "CICrop", "CIExposureAdjust"}) {
        const auto bridged = filter(name);
        const Pixels shown = filtered(bridged, bitmap(5, source));
        EXPECT_EQ(shown, source) << name;
        EXPECT_EQ(output(bridged)->getSize(), (VSize<double>{5, 3})) << name;
    }
}

TEST_F(CoreImageBridge, InvertsAndComposites) {
    const auto invert = filter("CIColorInvert");
    // Each colour byte becomes 255 minus itself: 0x33 gives 0xCC and 0x66 gives 0x99. The
    // transparent pixel stays 0, since alpha is not inverted and its colour is premultiplied.
    EXPECT_EQ(filtered(invert, bitmap(3, {0xFF000000, 0xFF3366CC, 0x00000000})),
              (Pixels{0xFFFFFFFF, 0xFFCC9933, 0x00000000}));

    // Half-transparent red over opaque blue: 0.5 red + 0.5 blue; multiplied, red over blue is black.
    const auto over = filter("CISourceOverCompositing");
    // The background bitmap is a temporary that the test lets go at the end of this statement, so
    // the filter must keep what it needs for the output read later.
    ASSERT_EQ(set(over, "inputBackgroundImage", FVariant(static_cast<FUnknown*>(bitmap(1, {0xFF0000FF}).get()))),
              resultOk);
    // The blue left over is 255 * (1 - 128 / 255) = 127, or 0x7F.
    EXPECT_EQ(filtered(over, bitmap(1, {0x80800000})), (Pixels{0xFF80007F}));
    const auto multiply = filter("CIMultiplyCompositing");
    ASSERT_EQ(set(multiply, "inputBackgroundImage", FVariant(static_cast<FUnknown*>(bitmap(1, {0xFF0000FF}).get()))),
              resultOk);
    EXPECT_EQ(filtered(multiply, bitmap(1, {0xFFFF0000})), (Pixels{0xFF000000}));
}

TEST_F(CoreImageBridge, GeneratesIntoTwoHundredSquarePixels) {
    const auto generator = filter("CIConstantColorGenerator");
    // The colour is the only input, so there is no picture from which to take a size. The output
    // of such a filter has no bounds either, hence the fixed square.
    ASSERT_EQ(generator->getParameterCount(IBitmapFilter::kInput), 1);
    ASSERT_EQ(set(generator, "inputColor", FVariant(0xFF3366CCu)), resultOk);
    IBitmap* generated = output(generator);
    ASSERT_TRUE(generated);
    EXPECT_EQ(generated->getSize(), (VSize<double>{200, 200}));
    EXPECT_EQ(pixelsOf(generated), Pixels(200 * 200, 0xFF3366CC));

    // Relative positions: from white at the bottom left to black at the top right of the 200 x 200 square.
    const auto gradient = filter("CILinearGradient");
    FVariant end;
    ASSERT_EQ(gradient->getParameter("inputPoint1", end, IBitmapFilter::kInput), resultOk);
    const auto endPoint = query<IVector>(end.getObject());
    ASSERT_TRUE(endPoint);
    // A kind of 2 means that two values are in use, here the x and y of the end point.
    EXPECT_EQ(endPoint->getKind(), 2u);
    EXPECT_EQ(endPoint->getValue0(), 1.0);
    EXPECT_EQ(endPoint->getValue1(), 1.0);
    const Pixels shaded = pixelsOf(output(gradient));
    ASSERT_EQ(shaded.size(), 200u * 200u);
    // Rows run from the top: 199 * 200 is the first pixel of the bottom row, 199 the last of the
    // top row, and 100 * 200 + 100 lies in the middle. The limits leave some room, as pixel
    // centres do not fall exactly on the corners.
    EXPECT_GT(shaded[199 * 200] & 0xFF, 0xF8u);
    EXPECT_LT(shaded[199] & 0xFF, 0x08u);
    EXPECT_NEAR(double(shaded[100 * 200 + 100] & 0xFF), 127.5, 2);
}

TEST_F(CoreImageBridge, ReadsNumbersAcrossTheSliderRange) {
    const auto blur = filter("CIGaussianBlur");
    // The image input is shown as "Bitmap" and comes first; the numbers follow under their Core
    // Image names.
    ASSERT_EQ(blur->getParameterCount(IBitmapFilter::kInput), 2);
    EXPECT_STREQ(blur->getParameterName(0, IBitmapFilter::kInput), "Bitmap");
    EXPECT_STREQ(blur->getParameterName(1, IBitmapFilter::kInput), "inputRadius");
    // An index past the end gives an empty name and the type kNone instead of failing, and so does
    // not need a check before it is used.
    EXPECT_STREQ(blur->getParameterName(2, IBitmapFilter::kInput), "");
    EXPECT_EQ(blur->getParameterType(0, IBitmapFilter::kInput), IBitmapFilter::kBitmap);
    EXPECT_EQ(blur->getParameterType(1, IBitmapFilter::kInput), IBitmapFilter::kFloat);
    EXPECT_EQ(blur->getParameterType(-1, IBitmapFilter::kInput), IBitmapFilter::kNone);
    EXPECT_STREQ(blur->getParameterName(0, IBitmapFilter::kOutput), "Bitmap");
    EXPECT_EQ(blur->getParameterType(1, IBitmapFilter::kOutput), IBitmapFilter::kNone);

    FVariant radius;
    ASSERT_EQ(blur->getParameter("inputRadius", radius, IBitmapFilter::kInput), resultOk);
    // The default radius of 10 on a slider from 0 to 100 reads as 0.1.
    EXPECT_DOUBLE_EQ(radius.getFloat(), 0.1);
    ASSERT_EQ(set(blur, "inputRadius", 0.5), resultOk);
    ASSERT_EQ(blur->getParameter("inputRadius", radius, IBitmapFilter::kInput), resultOk);
    EXPECT_DOUBLE_EQ(radius.getFloat(), 0.5);

    // The fraction is (value - min) / (max - min), so 3 between 1 and 5 gives 2 / 4 = 0.5. A range
    // without width gives 0 for any value, which avoids a division by zero.
    const struct {
        double value, min, max, fraction;
    } cases[] = {{25, 0, 100, 0.25}, {3, 1, 5, 0.5}, {7, 7, 7, 0}, {-2, 4, 4, 0}};
    for (const auto& [value, min, max, fraction] : cases)
        EXPECT_EQ(sliderFraction(value, min, max), fraction) << value << " in " << min << " to " << max;
}

TEST_F(CoreImageBridge, ReadsColoursVectorsAndMatricesBack) {
    const auto monochrome = filter("CIColorMonochrome");
    FVariant color;
    ASSERT_EQ(monochrome->getParameter("inputColor", color, IBitmapFilter::kInput), resultOk);
    // (0.6, 0.45, 0.3) x 255 = (153, 114.75, 76.5), truncated.
    EXPECT_EQ(color.getInt(), 0xFF99724C);
    // Set and read again, a colour must keep all its bytes, alpha included.
    ASSERT_EQ(set(monochrome, "inputColor", FVariant(0x80FF4000u)), resultOk);
    ASSERT_EQ(monochrome->getParameter("inputColor", color, IBitmapFilter::kInput), resultOk);
    EXPECT_EQ(color.getInt(), 0x80FF4000);

    const auto crop = filter("CICrop");
    ASSERT_EQ(setBitmap(crop, bitmap(4, Pixels(8, 0xFF102030))), resultOk);
    // The values are x, y, width and height as parts of the 4 x 2 input: 0.25 * 4 = 1, 0.5 * 2 =
    // 1, 0.5 * 4 = 2 and 0.5 * 2 = 1.
    const auto rectangle = makeOwned<Vector>(4, 0.25, 0.5, 0.5, 0.5);
    ASSERT_EQ(set(crop, "inputRectangle", owning(static_cast<IVector*>(rectangle.get()))), resultOk);
    FVariant read;
    ASSERT_EQ(crop->getParameter("inputRectangle", read, IBitmapFilter::kInput), resultOk);
    // The vector is made for the reader, and the variant holds the reference and gives it up.
    EXPECT_EQ(read.getType(), FVariant::kObject | FVariant::kOwner);
    const auto back = query<IVector>(read.getObject());
    EXPECT_EQ(back->getKind(), 4u);
    EXPECT_EQ(back->getValue0(), 0.25);
    EXPECT_EQ(back->getValue3(), 0.5);
    // (1, 1, 2, 1) in a plane whose y grows upwards: columns 1 and 2 of the top row.
    EXPECT_EQ(pixelsOf(output(crop)), (Pixels{0, 0xFF102030, 0xFF102030, 0, 0, 0, 0, 0}));
    // No vector has seven values, so the object is refused although it has the right interface.
    rectangle->setKind(7);
    EXPECT_EQ(set(crop, "inputRectangle", owning(static_cast<IVector*>(rectangle.get()))), resultInvalidArgument);

    const auto transform = filter("CIAffineTransform");
    // The last two numbers move the image by pixels, not by parts of its size as in a vector: 1 is
    // one column. The output keeps the size of the input, so the last pixel drops out.
    const auto matrix = makeOwned<TransformMatrixObject>(VTransform<double>{1, 0, 0, 1, 1, 0});
    ASSERT_EQ(set(transform, "inputTransform", owning(static_cast<ITransformMatrix*>(matrix.get()))), resultOk);
    ASSERT_EQ(transform->getParameter("inputTransform", read, IBitmapFilter::kInput), resultOk);
    VTransform<double> numbers{};
    ASSERT_EQ(query<ITransformMatrix>(read.getObject())->getMatrix(numbers), resultOk);
    EXPECT_EQ(numbers, (VTransform<double>{1, 0, 0, 1, 1, 0}));
    // One pixel to the right, the first column left empty.
    EXPECT_EQ(filtered(transform, bitmap(3, {0xFF000001, 0xFF000002, 0xFF000003})),
              (Pixels{0, 0xFF000001, 0xFF000002}));
}

TEST_F(CoreImageBridge, RefusesWhatItCannotConvert) {
    const auto over = filter("CISourceOverCompositing");
    const auto vector = makeOwned<Vector>(2, 1, 1);
    FVariant value;
    // In turn: a number for an image, a null object, an object that is no bitmap, a name with a
    // blank at its end, and no name.
    const struct {
        const char8* name;
        FVariant value;
    } refused[] = {{"Bitmap", FVariant(3)},
                   {"Bitmap", FVariant(static_cast<FUnknown*>(nullptr))},
                   {"Bitmap", FVariant(static_cast<FUnknown*>(static_cast<IVector*>(vector.get())))},
                   {"inputImage ", FVariant(0.5)},
                   {nullptr, FVariant(0.5)}};
    for (const auto& [name, variant] : refused)
        EXPECT_EQ(over->setParameter(name, variant), resultInvalidArgument) << (name ? name : "null");
    // Images can be set but not read back as inputs, under either name. The direction 2 is neither
    // input nor output and gets the same answer.
    EXPECT_EQ(over->getParameter("inputImage", value, IBitmapFilter::kInput), resultNotImplemented);
    EXPECT_EQ(over->getParameter("Bitmap", value, IBitmapFilter::kInput), resultNotImplemented);
    EXPECT_EQ(over->getParameter("Bitmap", value, 2), resultNotImplemented);
    // Types are not converted: a slider wants a float, even for a whole number such as 1, and a
    // colour wants an integer.
    EXPECT_EQ(filter("CIColorControls")->setParameter("inputSaturation", FVariant(1)), resultInvalidArgument);
    EXPECT_EQ(filter("CIColorMonochrome")->setParameter("inputColor", FVariant(0.5)), resultInvalidArgument);

    // The stand-in image covers the whole plane, which no bitmap can hold.
    ASSERT_EQ(over->getParameter("Bitmap", value, IBitmapFilter::kOutput), resultOk);
    // The call succeeds with a null object, so a caller has to check the object as well as the
    // result.
    EXPECT_EQ(value.getType(), FVariant::kObject);
    EXPECT_EQ(value.getObject(), nullptr);
}

TEST_F(CoreImageBridge, SurvivesNumbersOutOfAllRange) {
    const auto input = bitmap(4, asymmetric(4, 4));
    for (const char8* name : {"CIGaussianBlur", "CIBoxBlur", "CIColorControls", "CIHueAdjust", "CIExposureAdjust"}) {
        for (const double number : {1e300, -1e300, double(NAN), double(INFINITY)}) {
            // A new filter for each number, so that one extreme value cannot affect the next case.
            const auto bridged = filter(name);
            ASSERT_EQ(setBitmap(bridged, input), resultOk);
            // Index 0 is the image, so 1 is the first number of each of these filters.
            const char8* key = bridged->getParameterName(1, IBitmapFilter::kInput);
            ASSERT_EQ(set(bridged, key, number), resultOk) << name;
            const Pixels pixels = pixelsOf(output(bridged));
            // However far a blur reaches, the output keeps the 4 x 4 size of the input, and its
            // pixels stay valid premultiplied ones.
            EXPECT_EQ(pixels.size(), 16u) << name << " " << number;
            for (const uint32 pixel : pixels)
                EXPECT_GE(pixel >> 24, std::max({pixel >> 16 & 0xFF, pixel >> 8 & 0xFF, pixel & 0xFF}));
        }
    }
    const auto transform = filter("CIAffineTransform");
    // The matrix is accepted as it is. Only the output shows that it cannot be used: a transparent
    // bitmap of the input's size.
    const auto matrix = makeOwned<TransformMatrixObject>(VTransform<double>{1e300, 0, 0, NAN, INFINITY, 0});
    ASSERT_EQ(set(transform, "inputTransform", owning(static_cast<ITransformMatrix*>(matrix.get()))), resultOk);
    EXPECT_EQ(filtered(transform, input), Pixels(16, 0));
}

TEST_F(CoreImageBridge, MakesABlankSquareForANameWithoutFilter) {
    // An unknown name still gives an object, so a caller cannot tell from null that the filter
    // does not exist. It has no inputs and draws a transparent square.
    const auto none = adopt(CIBitmapFilter::create("CINoSuchFilter", nullptr));
    ASSERT_TRUE(none);
    EXPECT_EQ(none->getParameterCount(IBitmapFilter::kInput), 0);
    IBitmap* blank = output(none);
    ASSERT_TRUE(blank);
    EXPECT_EQ(blank->getSize(), (VSize<double>{200, 200}));
    EXPECT_EQ(pixelsOf(blank), Pixels(200 * 200, 0));
}

} // namespace
} // namespace Korvalune::Testing

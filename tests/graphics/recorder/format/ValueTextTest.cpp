/*
 * Pins down the text forms of single values: plain numbers first, then points, rectangles,
 * transforms, colors, lists and line styles. Numbers are compared with what printf and strtod do,
 * the other types with literal text. Reads go through afterReading, which writes the value out
 * again, so one string shows both the answer and what a failed read left behind.
 */
#include "graphics/recorder/format/NumberForm.h"
#include "graphics/recorder/format/ValueSerializers.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>

namespace Korvalune::Graphics::Recorder {
namespace {

std::string formatted(double value, uint32 precision = kNumberPrecision) {
    std::string text;
    formatNumber(text, value, precision);
    return text;
}

template <typename T>
std::string written(const T& value) {
    std::string text;
    GraphicsSerializer<T>::write(value, text);
    return text;
}

/// What a read leaves in the value, with a "!" when it answered false.
template <typename T>
std::string afterReading(Core::StringView text, T value = {}) {
    const bool read = GraphicsSerializer<T>::read(text, value);
    return (read ? "" : "!") + written(value);
}

// The sign survives when a small negative number rounds to zero, but negative zero itself is
// written without one. 0.0078125 lies exactly between two results and goes to the even digit,
// 0.007812. Very large values with a fraction get fewer decimals, and 2 to the 63rd comes out one
// lower.
TEST(NumberForm, WritesUpToSixDecimals) {
    const std::pair<double, const char*> cases[] = {{-3, "-3"},
                                                    {-0.0, "0"},
                                                    {2.5, "2.5"},
                                                    {1.0 / 3, "0.333333"},
                                                    {0.00001, "0.00001"},
                                                    {2e-7, "0"},
                                                    {-1e-7, "-0"},
                                                    {-5e-16, "-0"},
                                                    {99.9999996, "100"},
                                                    {0.0078125, "0.007812"},
                                                    {123456789012.345, "123456789012.345"},
                                                    {123456789012345.671875, "123456789012345.67"},
                                                    {0x1p63, "9223372036854775807"},
                                                    {-0x1p63, "-9223372036854775808"},
                                                    {1e20, "100000000000000000000"},
                                                    {-HUGE_VAL, "-inf"},
                                                    {-std::nan(""), "nan"}};
    for (const auto& [value, text] : cases)
        EXPECT_EQ(formatted(value), text);
    // Without decimals a tie goes away from zero, unlike the tie at six decimals above.
    EXPECT_EQ(formatted(-2.5, 0), "-3");
    EXPECT_EQ(formatted(1e20, 0), "100000000000000000000");
    // The largest double has 309 digits before the point, and the sign makes 310.
    EXPECT_EQ(formatted(-std::numeric_limits<double>::max()).size(), 310u);
}

TEST(NumberForm, RoundsAsPrintfDoes) {
    // The fixed seed makes a failure repeatable.
    std::mt19937_64 random(1);
    for (int i = 0; i < 200000; ++i) {
        // Every other value lies next to a tie in its seventh decimal.
        const double millionths = std::ldexp(static_cast<double>(random() >> 11), -static_cast<int>(random() % 56));
        const double value = (i % 2 ? std::floor(millionths) + 0.5 : millionths) / (i % 3 ? 1e6 : -1e6);
        char digits[64];
        std::string expected(digits, std::snprintf(digits, sizeof digits, "%.6f", value));
        // The format always prints a point, so stripping zeros can't reach the whole part:
        // "2.500000" becomes "2.5", and "3.000000" becomes "3." and then "3".
        expected.erase(expected.find_last_not_of('0') + 1);
        if (expected.ends_with('.'))
            expected.pop_back();
        ASSERT_EQ(formatted(value), expected) << std::hexfloat << value;
    }
}

TEST(NumberForm, ReadsAsStrtodDoes) {
    for (const char* text :
         {"1.5x",      " \t+2e3", "-.5", "5.", "1e", "1e+", "0x1.8p1", "-0X.8", "0x",  "0xg",   "0x-1",  "INF",
          "-infinity", "",        " ",   "x",  ".",  "-",   "+-1",     "--1",   "- 1", "1e999", "1e-999"}) {
        char* end = nullptr;
        // strtod sets errno on overflow and underflow but never clears it, so an old value would
        // spoil the next case.
        errno = 0;
        const double expected = std::strtod(text, &end);
        const bool valid = end != text && errno == 0;
        double value = 7;
        EXPECT_EQ(parseNumber(text, value), valid) << text;
        // A failed parse must leave the 7 untouched.
        EXPECT_EQ(value, valid ? expected : 7) << text;
    }
}

TEST(ValueText, FixedFormsNeedTheirNumberOfPieces) {
    const VPoint<double> point{7, 8};
    // The number of pieces is checked before anything is stored, so "1,2," with its empty third
    // piece changes nothing.
    for (const char* text : {"", "1", "1,2,", "1,2,3", "x,2"})
        EXPECT_EQ(afterReading(text, point), "!7,8") << text;
    // Here the count is right, and the first piece is already stored when the second one fails.
    EXPECT_EQ(afterReading("1,x", point), "!1,8");
    EXPECT_EQ(afterReading(" 1.5x, 2", point), "1.5,2");
    EXPECT_EQ(written(VRect<double>{1, 2, 3, 4}), "1,2,3,4");
    EXPECT_EQ(written(VTransform<double>{1, 2, 3, 4, 5, 6}), "1,2,3,4,5,6");
    EXPECT_EQ(written(ColorDesc(0x80FF4001)), "255,64,1,128");
    // Color channels are lenient: 300 keeps its low byte, 300 - 256 = 44, and pieces that are no
    // number become 0. Only a wrong count is refused.
    EXPECT_EQ(afterReading<ColorDesc>("300,x,,99999999999", kWhite), "44,0,0,255");
    EXPECT_EQ(afterReading<ColorDesc>("1,2,3"), "!0,0,0,0");
    // A list is added to, not replaced. 1e300 is too large for a float and becomes infinity, and
    // the empty piece ends the read, so the 4 is not taken.
    EXPECT_EQ(afterReading("2.5,-3,1e300,,4", std::vector<float>{1}), "!1,2.5,-3,inf");
}

TEST(ValueText, LineStyles) {
    const std::string twelve = "1,2,3,4,5,6,7,8,9,10,11,12";
    const std::string dashed = "cap=butt;join=miter;miterLimit=0;dashOffset=0;dashCount=12;dashLengths=" + twelve;
    // Keys may come in any order and unknown ones are skipped. A bad name ends the read:
    // miterLimit before it is kept, join after it is not. A dash count above twelve is lowered to
    // twelve, and a thirteenth length is refused after the first twelve are stored.
    const std::pair<std::string, std::string> cases[] = {
        {"join=round;other;cap=square;", "cap=square;join=round;miterLimit=0"},
        {"miterLimit=4;cap=diagonal;join=round", "!cap=butt;join=miter;miterLimit=4"},
        {"dashCount=4000000000;dashLengths=" + twelve, dashed},
        {"dashCount=12;dashLengths=" + twelve + ",13", "!" + dashed},
    };
    for (const auto& [text, result] : cases)
        EXPECT_EQ(afterReading<LineStyle>(text), result);

    LineStyle style;
    LineStyleSerializer::read("dashCount=13", style);
    EXPECT_EQ(style.dashCount, 12u);
    // The writer limits the count as well, so 99 doesn't make it read past the twelve lengths.
    EXPECT_EQ(written(LineStyle{0, 0, 0, 0, 99, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12}}), dashed);
    EXPECT_EQ(written(LineStyle{1, 2, 10, 0.5, 2, {3, 1.5}}),
              "cap=round;join=bevel;miterLimit=10;dashOffset=0.5;dashCount=2;dashLengths=3,1.5");
    // Values without a name are written as empty text, and without dashes the dash keys are left
    // out.
    EXPECT_EQ(written(LineStyle{3, 3}), "cap=;join=;miterLimit=0");
}

} // namespace
} // namespace Korvalune::Graphics::Recorder

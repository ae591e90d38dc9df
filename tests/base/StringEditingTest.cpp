/*
 * Applies edits to strings and compares the result together with its width, then does the same for
 * printing and reading numbers. Two helpers carry the work: one applies an edit to its own copy
 * and checks text and terminator, the other runs the same edit on an 8-bit and a 16-bit copy.
 * Tables and short lambdas supply the cases, so a lambda given to the second helper must suit both
 * widths.
 */
#include "base/String.h"
#include "tests/base/Described.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cmath>
#include <cstdlib>
#include <source_location>

namespace Korvalune {
namespace {

using namespace std::string_literals;

// The default argument is evaluated at the call, so a failure names the line of the test case and
// not this helper.
void expectEdit(String text, auto edit, const std::string& expected,
                std::source_location where = std::source_location::current()) {
    const testing::ScopedTrace trace(where.file_name(), static_cast<int>(where.line()), described(text));
    edit(text);
    EXPECT_EQ(described(text), expected);
    // The character behind the last one must be a null character, unless the string has no buffer
    // at all.
    text.visit([](auto characters) { EXPECT_TRUE(!characters.data() || characters.data()[characters.size()] == 0); });
}

/// An edit with 8-bit arguments does the same to a text of either width, and keeps the width.
void expectInBothWidths(const char8* text, auto edit, const std::string& expected,
                        std::source_location where = std::source_location::current()) {
    String wide(text);
    wide.toWideString();
    expectEdit(text, edit, expected, where);
    expectEdit(wide, edit, "u:" + expected, where);
}

TEST(StringEditing, SetsAndAppendsCharacters) {
    // An 8-bit null character ends the text at its position.
    expectInBothWidths(
        "abc", [](String& s) { s.setChar(1, '\0'); }, "a");
    // Writing behind the end fills the gap with spaces: index 5 in a text of 2 adds three before
    // the x.
    expectInBothWidths(
        "ab", [](String& s) { s.setChar(5, u'x'); }, "ab   x");
    expectInBothWidths(
        "ab", [](String& s) { s.setChar(4, '\0'); }, "ab  ");
    expectInBothWidths(
        "a", [](String& s) { s.append("hello", 2).appendRepeated('-', 3).appendRepeated('+', 1); }, "ahe---+");
    expectInBothWidths(
        "a", [](String& s) { s.append(s).appendRepeated('\0', 1); }, "a");
    // Two null characters are added as ordinary characters, whereas the single one in the case
    // above leaves no trace.
    expectEdit(
        "a", [](String& s) { s.appendRepeated('\0', 2); }, "a\0\0"s);
    expectEdit(
        "ab", [](String& s) { EXPECT_FALSE(s.setChar(0, u'\0')); }, "ab");
    // é exists in the default code page, so the text can stay 8-bit.
    expectEdit(
        "ab", [](String& s) { s.setChar(0, u'é'); },
        "\x8E"
        "b");
    // A 16-bit argument widens the text. The 8-bit argument after it is then decoded with the
    // default code page.
    expectEdit(
        "caf", [](String& s) { s.append(u"é").append("\x8E"); }, "u:caféé");
    expectEdit(
        "a", [](String& s) { s.appendRepeated(u'中', 2); }, "u:a中中");
    expectEdit(
        String(), [](String& s) { s.append("x"); }, "x");
    // The width comes from the fill character even if it is repeated zero times.
    expectEdit(
        u"old", [](String& s) { s.assignFill('x', 0); }, "");
}

TEST(StringEditing, InsertsReplacesAndRemovesRanges) {
    // Index 4 is behind the end and changes nothing, while index 3 is the end itself and appends.
    // The last step inserts two characters of "123".
    expectInBothWidths(
        "abc", [](String& s) { s.insertAt(4, "Z").insertAt(3, "X").insertAt(1, "123", 2); }, "a12bcX");
    expectInBothWidths(
        "abc", [](String& s) { s.replace(1, 1, "XYZ"); }, "aXYZc");
    // A length of -1 reaches to the end.
    expectInBothWidths(
        "abc", [](String& s) { s.replace(1, -1, "Z"); }, "aZ");
    expectInBothWidths(
        "abc", [](String& s) { s.replace(1, 0, "Z").replace(3, 1, "Z").remove(3, 1); }, "abc");
    expectInBothWidths(
        "abc", [](String& s) { s.replace(1, 1, ""); }, "ac");
    // 2 + INT32_MAX does not fit into 32 signed bits, so the length must be limited without adding
    // it to the index.
    expectInBothWidths(
        "abcd", [](String& s) { s.remove(1, 1).remove(2, INT32_MAX); }, "ac");
    expectEdit(
        "abc", [](String& s) { s.replace(1, 1, u"中"); }, "u:a中c");
}

TEST(StringEditing, ReadsArgumentsThatPointIntoTheString) {
    expectInBothWidths(
        "abc", [](String& s) { s.append(ConstString(s, 1, -1)); }, "abcbc");
    expectInBothWidths(
        "abc", [](String& s) { s.insertAt(1, s); }, "aabcbc");
    // The source "cd" overlaps the range being replaced, so it has to be read before the
    // characters move.
    expectInBothWidths(
        "abcd", [](String& s) { s.replace(0, 3, ConstString(s, 2, -1)); }, "cdd");
    expectInBothWidths(
        "abcd", [](String& s) { s.copySubString(s, 1, 2); }, "bc");
    expectInBothWidths(
        "abxab", [](String& s) { s.removeSubString(ConstString(s, 3, -1), true); }, "x");
    expectInBothWidths(
        "ab", [](String& s) { s.take(s), s.swapContent(s); }, "ab");
    // Search text and replacement both point into the buffer: each a of "aba" becomes "aba".
    // Writing before both are copied would change them on the way.
    expectEdit(
        "aba", [](String& s) { s.replace(s.text8() + 2, s.text8(), true); }, "abababa");
    expectEdit(
        "abcb", [](String& s) { s.removeChars(s.text8() + 2); }, "a");
}

TEST(StringEditing, ReplacesAndRemovesTextsAndSets) {
    // The search goes on behind the inserted text, or the new a's would be found without end.
    expectInBothWidths(
        "banana", [](String& s) { EXPECT_EQ(s.replace("a", "aa", true), 3); }, "baanaanaa");
    // The last argument makes the search ignore case, and false stops it after the first match.
    expectInBothWidths(
        "banana", [](String& s) { EXPECT_EQ(s.replace("A", "", false, 1), 1); }, "bnana");
    expectInBothWidths(
        "banana", [](String& s) { EXPECT_EQ(s.replace("", "x", true), 0); }, "banana");
    // Removing the inner "ab" joins the outer one, which is removed as well. With false, as in the
    // next case, it stays.
    expectInBothWidths(
        "aabb", [](String& s) { s.removeSubString("ab", true); }, "");
    expectInBothWidths(
        "aabb", [](String& s) { s.removeSubString("ab", false); }, "ab");
    expectInBothWidths(
        "a/b:c", [](String& s) { s.replaceChars("/:", '_'); }, "a_b_c");
    // The set is compared without converting it to 8 bits: 中 would become a question mark there
    // and remove the one in the text.
    expectInBothWidths(
        "a/b?c", [](String& s) { s.removeChars(u"/c中"); }, "ab?");
    // A null replacement puts a space.
    expectEdit(
        "axb", [](String& s) { s.replaceChars("x", 0); }, "a b");
    // An 8-bit text refuses a 16-bit set of two characters but accepts one of a single character.
    expectEdit(
        "a/b:c", [](String& s) { EXPECT_TRUE(!s.replaceChars(u"/:", u'_') && s.replaceChars(u"/", u'_')); }, "a_b:c");
}

TEST(StringEditing, TrimsAndChangesCase) {
    // trim answers whether it removed anything. The unknown group 3 removes nothing.
    expectInBothWidths(
        " \ta b\n", [](String& s) { EXPECT_TRUE(s.trim() && !s.trim() && !s.trim(3)); }, "a b");
    expectInBothWidths(
        "   ", [](String& s) { s.trim(); }, "");
    expectInBothWidths(
        "--ab12!!", [](String& s) { s.trim(String::kNotAlphaNum); }, "ab12");
    expectInBothWidths(
        "a1 b2", [](String& s) { s.removeChars(String::kNotAlpha); }, "ab");
    // Index 4 is behind the last character and is ignored.
    expectInBothWidths(
        "abc1", [](String& s) { s.toUpper(), s.toLowerAt(1), s.toLowerAt(4); }, "AbC1");
    // The second letter is a surrogate pair and must be converted as one character.
    expectEdit(
        u"É\U00010400", [](String& s) { s.toLower(); }, "u:é\U00010428");
    // ß stays, since its capital form SS would lengthen the text.
    expectEdit(
        u"éßßx", [](String& s) { s.toUpper(); }, "u:ÉßßX");
}

TEST(StringEditing, ResizesAndRefusesLengthsThatDoNotFit) {
    // The spaces fill the new room, so counting the length afresh finds all five characters.
    expectInBothWidths(
        "ab", [](String& s) { s.resize(5, s.isWideString(), true), s.updateLength(); }, "ab   ");
    expectInBothWidths(
        "abc", [](String& s) { s.resize(1, s.isWideString()); }, "a");
    expectEdit(
        "ab", [](String& s) { s.resize(0, true); }, "u:");
    expectEdit(
        "ab", [](String& s) { String(u"other").swapContent(s); }, "u:other");
    expectInBothWidths(
        "ab",
        [](String& s) {
            // One more character for the terminator would wrap UINT32_MAX to 0. Each refused call
            // leaves the old text, even assignFill.
            EXPECT_FALSE(s.resize(UINT32_MAX, true) || s.setChar(UINT32_MAX, 'x'));
            s.appendRepeated('x', INT32_MAX).assignFill('x', UINT32_MAX);
        },
        "ab");
}

TEST(StringPrinting, PrintsRealNumbers) {
    // Precision 0 cuts the fraction, so -2.75 gives -2, whereas 9.9999999 with two digits rounds
    // up to 10. Trailing zeros are dropped, and a precision of 40 yields 15 digits. Values from
    // 2^63 upwards do not fit into a signed 64-bit integer and still have to print in full.
    const struct {
        double value;
        uint32 precision;
        const char8* printed;
    } cases[] = {
        {1.5, 6, "1.5"},
        {30, 6, "30"},
        {-2.75, 0, "-2"},
        {1.0 / 3, 6, "0.333333"},
        {1.0 / 3, 40, "0.333333333333333"},
        {9.9999999, 2, "10"},
        {1e20, 6, "100000000000000000000"},
        {1e20, 0, "100000000000000000000"},
        {0x1p63, 6, "9223372036854775808"},
        {-HUGE_VAL, 6, "-inf"},
        {NAN, 6, "nan"},
    };
    for (const auto& test : cases)
        expectInBothWidths(
            "old", [&](String& s) { s.printFloat(test.value, test.precision); }, test.printed);
}

TEST(StringPrinting, WritesAndReadsNumbersWithAPointInEveryLocale) {
    // The C library looks for locales in this folder, so it must be set before setlocale.
    setenv("LOCPATH", KORVALUNE_LOCALE_DIR, 1);
    ASSERT_TRUE(std::setlocale(LC_NUMERIC, "comma"));
    char8 hostText[8];
    std::snprintf(hostText, sizeof hostText, "%.1f", 0.5);
    // Proves that the comma is really in force; otherwise the cases below would pass without
    // testing anything.
    ASSERT_STREQ(hostText, "0,5");

    expectInBothWidths(
        "old", [](String& s) { s.printFloat(2.5, 6); }, "2.5");
    expectEdit(
        "old", [](String& s) { s.printf("%.2f|%g", 1.25, 0.5); }, "1.25|0.5");
    expectEdit(
        "old", [](String& s) { s.printf(u"%.2f", 1.25); }, "u:1.25");
    double value = 0;
    // A comma is accepted as well as a point, and text before the number is skipped.
    EXPECT_TRUE(String("3,25").scanFloat(value));
    EXPECT_EQ(value, 3.25);
    EXPECT_TRUE(String(u"x 0.75").scanFloat(value));
    EXPECT_EQ(value, 0.75);
    // The locale belongs to the whole process and would affect later tests.
    std::setlocale(LC_NUMERIC, "C");
}

TEST(StringPrinting, FormatsInTheWidthOfTheFormat) {
    // In a 16-bit format %s takes 16-bit text. 2.25 lies exactly between two results and rounds to
    // the even 2.2, and the nine hex digits of 1 << 32 get one space to fill ten. %n is printed as
    // it stands and takes no argument.
    expectEdit(
        "old",
        [](String& s) { s.printf(u"%s-%d é %5.1f|%-3c|%*llx|%.2S%%%n", u"中b", 7, 2.25, 'c', 10, 1LL << 32, u"xyz"); },
        "u:中b-7 é   2.2|c  | 100000000|xy%%n");
    // The arguments point into the string that receives the result, so it must be formatted
    // elsewhere first.
    expectEdit(
        "old", [](String& s) { s.printf("%s%s", s.text8(), s.text8()); }, "oldold");
    // Longer output is cut off, at a length that differs by one between the widths.
    EXPECT_EQ(String().printf("%5000d", 1).length(), 4094);
    EXPECT_EQ(String().printf(u"%5000d", 1).length(), 4095);
}

TEST(StringPrinting, IncrementsTrailingNumbers) {
    // With formatOnly the number is padded but not raised: 9 becomes 009 instead of 010. The
    // separator is put in when a number is added to a text that is not empty, even after another
    // separator. minNumber is a lower limit: "a" gets 5, but a7 still goes to 8. A width of 33 is
    // refused.
    const struct {
        const char8* before;
        uint32 width;
        char16 separator;
        uint32 minNumber;
        bool formatOnly;
        const char8* after;
    } cases[] = {
        {"file", 3, '_', 0, false, "file_001"},
        {"file_9", 3, '_', 0, false, "file_010"},
        {"file_9", 3, '_', 0, true, "file_009"},
        {"007", 3, '_', 0, false, "008"},
        {"file_", 3, '_', 0, false, "file__001"},
        {"", 2, '_', 0, false, "01"},
        {"a", 0, 0, 5, false, "a5"},
        {"a7", 0, 0, 5, false, "a8"},
        {"a7", 33, 0, 0, false, "a7"},
    };
    for (const auto& test : cases) {
        expectInBothWidths(
            test.before,
            [&](String& s) { s.incrementTrailingNumber(test.width, test.separator, test.minNumber, test.formatOnly); },
            test.after);
    }
    expectEdit(
        u"a–1", [](String& s) { s.incrementTrailingNumber(0, u'–', 0, false); }, "u:a–2");
}

} // namespace
} // namespace Korvalune

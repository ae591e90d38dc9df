/*
 * Checks the queries of String and ConstString: comparison, searching, number scanning, character
 * classes and hashing. The parameterized tests run once for each of the four width pairs, with
 * text() building the subject and other() the argument, so a query meets equal and mixed widths.
 * The plain tests at the end need no width pair: one reads a view whose bytes have no terminator,
 * the other works on single characters and hashes.
 */
#include "base/String.h"

#include <gtest/gtest.h>

namespace Korvalune {
namespace {

constexpr int32 kAnyCase = ConstString::kCaseInsensitive;

/// Every query must give the same answer whatever the widths of its two texts are.
class StringQueries : public testing::TestWithParam<std::tuple<bool, bool>> {
protected:
    static String text(const char16* units) { return inWidth(units, std::get<0>(GetParam())); }
    static String other(const char16* units) { return inWidth(units, std::get<1>(GetParam())); }

private:
    static String inWidth(const char16* units, bool wide) {
        String result(units);
        // The literal comes in 16-bit units, so a narrow text has to be converted after
        // construction.
        if (!wide)
            result.toMultiByte();
        return result;
    }
};

INSTANTIATE_TEST_SUITE_P(Widths, StringQueries, testing::Combine(testing::Bool(), testing::Bool()));

// Reduces a result to -1, 0 or 1, since a comparison may return a distance: -32 gives 0 - 1 = -1.
int signOf(int32 order) {
    return (order > 0) - (order < 0);
}

TEST_P(StringQueries, Compare) {
    const struct {
        const char16 *a, *b;
        int exact, anyCase, natural, naturalAnyCase, difference;
    } cases[] = {
        {u"", u"", 0, 0, 0, 0, -1},
        {u"a", u"", 1, 1, 1, 1, 0},
        {u"café", u"café", 0, 0, 0, 0, -1},
        {u"ab", u"abc", -1, -1, -1, -1, 2},
        {u"abc", u"ABD", 1, -1, 1, -1, 0},
        {u"aB", u"ab", -1, 0, -1, 0, 1},
        {u"img2", u"img10", 1, 1, -1, -1, 3},
        {u"img010", u"img10", -1, -1, 1, 1, 3},
        {u"7a12", u"7a13", -1, -1, -1, -1, 3},
    };
    for (const auto& [a, b, exact, anyCase, natural, naturalAnyCase, difference] : cases) {
        SCOPED_TRACE(String(a).text8());
        EXPECT_EQ(signOf(text(a).compare(other(b))), exact);
        EXPECT_EQ(signOf(text(b).compare(other(a))), -exact);
        EXPECT_EQ(signOf(text(a).compare(other(b), kAnyCase)), anyCase);
        // Digit runs count by value here: img2 against img10 is 1 by code units but -1 naturally,
        // as 2 < 10. In img010 and img10 the values are equal, and the leading zero puts the first
        // text later.
        EXPECT_EQ(signOf(text(a).naturalCompare(other(b))), natural);
        EXPECT_EQ(signOf(text(b).naturalCompare(other(a), kAnyCase)), -naturalAnyCase);
        // Equal texts give -1. Where one text begins the other, the index is the shorter length,
        // so ab against abc gives 2.
        EXPECT_EQ(text(a).findFirstDifference(other(b)), difference);
    }
    EXPECT_EQ(text(u"abc").compare(other(u"ABD"), 2, kAnyCase), 0);
    EXPECT_EQ(text(u"xxabc").compareAt(2, other(u"abd"), 2), 0);
    // Index 2 is the end of ab, so an empty rest is compared with a and sorts first.
    EXPECT_EQ(text(u"ab").compareAt(2, other(u"a")), -1);
    EXPECT_EQ(text(u"A").naturalCompare(other(u"a")), -32);
    EXPECT_EQ(text(u"aB").findFirstDifference(other(u"Ab"), kAnyCase), -1);
}

TEST_P(StringQueries, SearchTexts) {
    const String subject = text(u"xxabéAB");
    EXPECT_TRUE(subject.startsWith(other(u"xxa")) && subject.endsWith(other(u"éab"), kAnyCase));
    EXPECT_FALSE(subject.endsWith(other(u"ab")) || subject.startsWith(other(u"")) ||
                 subject.endsWith(other(u"xxxabéAB")));
    EXPECT_TRUE(text(u"").startsWith(other(u"")));
    EXPECT_FALSE(subject.contains(other(u"")) || subject.contains(other(u"ABC"), kAnyCase));
    // A negative start counts as 0, and the last argument is the highest index at which a match
    // may begin. The match covers 2 and 3, so a limit of 2 finds it and 1 does not.
    EXPECT_EQ(subject.findNext(-3, other(u"ab"), -1, 0, 2), 2);
    EXPECT_EQ(subject.findNext(0, other(u"ab"), -1, 0, 1), -1);
    EXPECT_EQ(subject.findNext(3, other(u"abz"), 2, kAnyCase), 5);
    EXPECT_EQ(subject.findNext(INT32_MAX, other(u"B")), -1);
    EXPECT_EQ(subject.findPrev(-1, other(u"ab"), -1, kAnyCase), 5);
    EXPECT_EQ(subject.findPrev(4, other(u"ab"), -1, kAnyCase), 2);
    EXPECT_EQ(text(u"").findPrev(0, other(u"a")), -1);
}

TEST_P(StringQueries, SearchCharacters) {
    const String subject = text(u"/Aé?/a");
    EXPECT_EQ(subject.findPrev(-1, '/'), 4);
    EXPECT_EQ(subject.findPrev(3, u'a', kAnyCase), 1);
    EXPECT_EQ(subject.findNext(0, u'é'), 2);
    EXPECT_EQ(subject.findNext(0, '\x8E'), 2);
    // A character without a narrow form must not be taken for the question mark at index 3.
    EXPECT_EQ(subject.findNext(0, u'中'), -1);
    EXPECT_EQ(subject.findNext(0, '\0'), -1);
    EXPECT_EQ(subject.findNext(1, '/', 0, 3), -1);
    EXPECT_EQ(subject.countOccurrences('a', 0, kAnyCase), 2);
    EXPECT_EQ(subject.countOccurrences(u'/', 1), 1);
    // Index 6 is the length and reads as zero, although a search for zero finds nothing.
    EXPECT_TRUE(subject.equalsCharAt8(2, '\x8E') && subject.equalsCharAt16(2, u'é') && subject.equalsCharAt8(6, 0));
    EXPECT_FALSE(subject.equalsCharAt16(3, u'中') || subject.isAsciiString() || subject.isDigitAt(6));
}

TEST_P(StringQueries, ScanNumbers) {
    int64 number = -1;
    EXPECT_FALSE(text(u"abc 42").scanInt64(number, 0, false) || text(u"abc 42").scanInt64(number, 6) ||
                 text(u"abc").scanInt64(number));
    EXPECT_EQ(number, -1);
    EXPECT_TRUE(text(u"1 é -42").scanInt64(number, 1));
    EXPECT_EQ(number, -42);
    int32 low = 0;
    uint64 large = 0;
    uint8 byte = 0;
    double real = 0;
    // 4294967297 is 2^32 + 1, so the low 32 bits leave 1. In the same way 1ff keeps only its low
    // byte, 0xFF.
    text(u"4294967297").scanInt32(low);
    String::scanUInt64(text(u"18446744073709551615"), large);
    text(u"1ff").scanHexByte(byte);
    text(u"1,5;2,5").scanFloat(real, 4);
    EXPECT_EQ(std::tuple(low, large, byte, real), std::tuple(1, UINT64_MAX, 0xFF, 2.5));

    EXPECT_EQ(text(u"ab12").findTrailingNumberIndex(2), 2);
    // Three trailing digits exceed the limit of 2, so there is no index.
    EXPECT_EQ(text(u"ab123").findTrailingNumberIndex(2), -1);
    EXPECT_EQ(text(u"1-0042").getTrailingNumber(-1), 42);
    EXPECT_EQ(text(u"abc").getTrailingNumber(-1), -1);
}

TEST(ConstString, ReadsNothingBeyondAView) {
    // No terminator follows the three bytes, so the queries below must stop at the length of the
    // view.
    const std::vector<char8> bytes{'a', '1', '2'};
    const ConstString view(bytes.data(), 3);
    EXPECT_TRUE(view == "a12" && view == u"a12" && ConstString("a123", 3) == view);
    EXPECT_FALSE(view.contains("123"));
    EXPECT_EQ(view.naturalCompare("a12"), 0);
    EXPECT_EQ(view.getTrailingNumber(), 12);
    char16 units[3];
    // Ten units are asked for, but two remain after index 1; the third element takes the
    // terminator.
    EXPECT_EQ(view.copyTo16(units, 1, 10), 2);
    EXPECT_EQ(std::u16string(units), u"12");
    EXPECT_EQ(view.copyTo16(units, 3, 1), 0);
    EXPECT_EQ(units[0], 0);
}

TEST(ConstString, ClassifiesAndHashesCharacters) {
    EXPECT_TRUE(String::isCharSpace('\t') && !String::isCharSpace(u'\t') && String::isCharSpace(u'\u3000'));
    EXPECT_TRUE(String::isCharUpper('1') && String::isCharLower(u'é') && !String::isCharUpper(u'é'));
    EXPECT_FALSE(String::isCharAlpha('\x8E') || String::isCharAlphaNum(u'_') || String::isCharDigit(u'\u0661'));
    EXPECT_EQ(String::toLower(u'Ж'), u'ж');
    EXPECT_EQ(String::toLower(u'\u0130'), u'\u0130');
    EXPECT_EQ(ConstString(u"ÉЖ").compare(u"éж", kAnyCase), 0);
    // Each step multiplies by 64 and adds the character: 97 * 64 + 98 = 6306, which modulo 1000 is
    // 306. A modulus of 0 leaves the value whole.
    EXPECT_EQ(String::hash("ab", 1000), 306u);
    EXPECT_EQ(String::hash(u"ab", 0), 6306u);
    EXPECT_EQ(String::hash("\xFF", 0), UINT32_MAX);
}

} // namespace
} // namespace Korvalune

/*
 * Runs small checks on the Foundation layer: strings, collections, type ids, numbers, file URLs
 * and the log. Objects come from Create functions whose reference goes straight to adopt, so
 * leaving scope gives it back and the retain counts checked below stay exact. Much of the checking
 * is at the edges, where a conversion does not fit, is not valid text or has no exact result.
 */
#include "platform/foundation/CFCollections.h"
#include "platform/foundation/CFURL.h"
#include "platform/foundation/NSLog.h"

#include <gtest/gtest.h>

#include <cmath>

namespace Korvalune {
namespace {

// Null when the bytes are not valid UTF-8, which the string test below relies on.
IPtr<const CFString> makeString(const char* utf8) {
    return adopt(CFStringCreateWithCString(kCFAllocatorDefault, utf8, kCFStringEncodingUTF8));
}

TEST(CFString, WritesACStringOnlyWhenAllOfItFits) {
    // "aé" takes three bytes in UTF-8, so four bytes hold it with its terminator and three do not.
    char bytes[4];
    EXPECT_TRUE(CFStringGetCString(makeString("aé").get(), bytes, 4, kCFStringEncodingUTF8));
    EXPECT_STREQ(bytes, "aé");
    EXPECT_FALSE(CFStringGetCString(makeString("aé").get(), bytes, 3, kCFStringEncodingUTF8));
    EXPECT_FALSE(CFStringGetCString(makeString("aé").get(), bytes, 4, kCFStringEncodingASCII));
    // A lead byte without its second byte, an overlong zero and an encoded surrogate: none of them
    // is valid UTF-8.
    for (const char* invalid : {"\xC3", "\xC0\x80", "\xED\xA0\x80"})
        EXPECT_EQ(makeString(invalid), nullptr);
}

TEST(CFCollections, HoldTheirValuesAndCompareKeysByValue) {
    const auto first = makeString("first"), second = makeString("second");
    auto dictionary = adopt(CFDictionaryCreateMutable(kCFAllocatorDefault, 0));
    // Every makeString("key") is a new object, so the entry is found again only if keys are
    // compared by their text. Adding a key that is present leaves the first value in place;
    // setting it, further down, replaces the value.
    CFDictionaryAddValue(dictionary.get(), makeString("key").get(), first.get());
    CFDictionaryAddValue(dictionary.get(), makeString("key").get(), second.get());
    EXPECT_EQ(CFDictionaryGetValue(dictionary.get(), makeString("key").get()), first.get());
    CFDictionarySetValue(dictionary.get(), makeString("key").get(), second.get());
    EXPECT_EQ(CFDictionaryGetValue(dictionary.get(), makeString("key").get()), second.get());
    EXPECT_EQ(CFDictionaryGetValue(dictionary.get(), first.get()), nullptr);
    // Only the local handle is left: the dictionary gave up its reference when the value was
    // replaced.
    EXPECT_EQ(CFGetRetainCount(first.get()), 1);

    const CFTypeRef values[] = {dictionary.get()};
    auto array = adopt(CFArrayCreate(kCFAllocatorDefault, values, 1));
    // From here the array alone keeps the dictionary alive, and through it the second string. That
    // string counts 2, the local handle and the dictionary, until the array goes and takes the
    // dictionary with it.
    dictionary.reset();
    EXPECT_EQ(CFArrayGetValueAtIndex(array.get(), 0), values[0]);
    EXPECT_EQ(CFArrayGetValueAtIndex(array.get(), 1), nullptr);
    EXPECT_EQ(CFGetRetainCount(second.get()), 2);
    array.reset();
    EXPECT_EQ(CFGetRetainCount(second.get()), 1);
}

TEST(CFTypes, TellStringsArraysAndDictionariesApart) {
    const auto string = makeString("s");
    const auto mutableString = adopt(CFStringCreateMutable(kCFAllocatorDefault, 0));
    const auto array = adopt(CFArrayCreateMutable(kCFAllocatorDefault, 0));
    const auto dictionary = adopt(CFDictionaryCreateMutable(kCFAllocatorDefault, 0));
    EXPECT_EQ(CFGetTypeID(string.get()), CFStringGetTypeID());
    EXPECT_EQ(CFGetTypeID(mutableString.get()), CFStringGetTypeID());
    EXPECT_EQ(CFGetTypeID(array.get()), CFArrayGetTypeID());
    EXPECT_EQ(CFGetTypeID(dictionary.get()), CFDictionaryGetTypeID());
    EXPECT_NE(CFStringGetTypeID(), CFArrayGetTypeID());
    EXPECT_NE(CFArrayGetTypeID(), CFDictionaryGetTypeID());
    EXPECT_EQ(CFGetTypeID(nullptr), 0u);
}

TEST(CFNumber, GivesTheNearestInteger) {
    // `exact` is the expected result of CFNumberGetValue: false as soon as the integer differs
    // from the real. Out of range reals stop at the nearest limit, and NaN gives 0.
    const struct {
        double real;
        int32_t nearest;
        bool exact;
    } cases[] = {
        {-3, -3, true}, {2.75, 3, false}, {1e30, INT32_MAX, false}, {-HUGE_VAL, INT32_MIN, false}, {NAN, 0, false}};
    for (const auto& [real, nearest, exact] : cases) {
        // Starts at a value that no case expects, so a call that returns false without writing is
        // noticed.
        int32_t value = -1;
        const auto number = adopt(CFNumberCreate(kCFAllocatorDefault, kCFNumberDoubleType, &real));
        EXPECT_EQ(CFNumberGetValue(number.get(), kCFNumberSInt32Type, &value), exact);
        EXPECT_EQ(value, nearest);
    }
}

TEST(CFURL, RefusesAPathThatWouldBeCutShort) {
    const auto pathOf = [](std::u16string_view units) -> std::string {
        const auto path = adopt(CFStringCreateWithCharacters(kCFAllocatorDefault, units.data(), std::ssize(units)));
        const auto url =
            adopt(CFURLCreateWithFileSystemPath(kCFAllocatorDefault, path.get(), kCFURLPOSIXPathStyle, false));
        return url ? CFURLGetFileSystemPath(url.get()) : "none";
    };
    EXPECT_EQ(pathOf(u"/é/中"), "/é/中");
    // The length is given because a view made from the bare literal would end at the zero and hold
    // only "a".
    EXPECT_EQ(pathOf({u"a\0b", 3}), "none");
    // A lone surrogate has no UTF-8 form.
    EXPECT_EQ(pathOf(u"a\xD800"), "none");
    EXPECT_EQ(pathOf(u""), "none");
}

TEST(NSLog, WritesOneFormattedLine) {
    testing::internal::CaptureStderr();
    // The "%d" inside the string argument must come out as it is, not be read as a format. -1L <<
    // 40 needs all 64 bits, and the last percent sign has no conversion after it.
    NSLog("%@ %s %@ %ld %.1f 100%", makeString("é%d").get(), "中", nullptr, -1L << 40, 0.5);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "é%d 中 (null) -1099511627776 0.5 100%\n");
}

} // namespace
} // namespace Korvalune

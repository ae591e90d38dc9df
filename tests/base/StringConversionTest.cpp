/*
 * Checks how a string gets, keeps and changes its width, and how text passes through code pages,
 * platform strings, Pascal strings, variants and interfaces. Most results are compared in the form
 * that described gives, where a leading "u:" marks a 16-bit text, so a wrong width fails as surely
 * as a wrong character. Bytes such as 0x8E for é are in the default code page, while literals with
 * plain accents are UTF-8.
 */
#include "base/FUnknownImpl.h"
#include "base/IAttributeList.h"
#include "base/StringObject.h"
#include "tests/base/Described.h"

#include <gtest/gtest.h>

#include <map>

namespace Korvalune {
namespace {

using namespace std::string_literals;

TEST(String, IsConstructedInTheWidthOfItsSource) {
    // Has no terminator, so the length passed with it must be obeyed: asking for 9 characters of a
    // view of 3 gives 3.
    const char8 unterminated[] = {'a', 'b', 'c'};
    const auto object = makeOwned<StringObject>(u"held");
    // A null pointer still decides the width: 8-bit gives "", 16-bit "u:". Lengths for UTF-8 count
    // bytes, so 2 bytes of "éx" are just the é. With true a text ends at its first null character,
    // with false all three characters of "a\0b" stay.
    const std::pair<String, std::string> cases[] = {
        {String(), "u:"},
        {String(static_cast<const char8*>(nullptr)), ""},
        {String(static_cast<const char16*>(nullptr)), "u:"},
        {String("a\0b", 3, true), "a"},
        {String("a\0b", 3, false), "a\0b"s},
        {String("abc", -1, false), ""},
        {String(u"abc", 2), "u:ab"},
        {String(ConstString(unterminated, 3), 9), "abc"},
        {String(ConstString(ConstString(u"abcd"), 1, 9)), "u:bcd"},
        {String("é😀", kCodePageUtf8, -1, true), "u:é😀"},
        {String("éx", kCodePageUtf8, 2, true), "u:é"},
        {String("", kCodePageUtf8, -1, true), ""},
        {String("a\xC3", kCodePageUtf8, -1, true), ""},
        {String("aé", kCodePageUtf8, 2, true), "a\xC3"},
        {String("a\xC3", kCodePageUtf8, 2, false), "a\xC3"},
        {String("abc", kCodePageUtf8, -1, false), "u:"},
        {String(FVariant(-5)), "u:-5"},
        {String(FVariant(0.25)), "u:0.25"},
        {String(FVariant("text")), "text"},
        {String(static_cast<IString*>(object.get())), "u:held"},
    };
    for (const auto& [text, expected] : cases)
        EXPECT_EQ(described(text), expected);
}

TEST(String, ChangesItsWidthWhenReadInTheOther) {
    const String text(u"é中");
    // A ConstString cannot convert its text and answers an empty one for the other width.
    EXPECT_STREQ(ConstString(text).text8(), "");
    // Converts the string itself, although it is const. 中 has no place in the default code page
    // and becomes a question mark, which reading it as 16-bit again does not undo.
    EXPECT_STREQ(text.text8(), "\x8E?");
    EXPECT_EQ(text.getChar16(0), u'é');
    EXPECT_EQ(described(text), "u:é?");

    const String empty;
    EXPECT_STREQ(empty.text8(), "");
    EXPECT_TRUE(empty.isWideString());
    // Reading an empty string neither allocates nor changes its width.
    EXPECT_EQ(empty.ptr(), nullptr);
}

TEST(String, EncodesAndDecodesEveryCodePage) {
    // Where lossless is false, a character had no encoding and became one question mark, even if
    // it was a surrogate pair. An unknown code page such as 4711 acts like ASCII here. Shift-JIS
    // can also join two characters in one code: か with U+309A gives 0x82F5.
    const struct {
        uint32 codePage;
        const char16* text;
        const char8* bytes;
        bool lossless = true;
    } cases[] = {
        {kCodePageDefault, u"é†", "\x8E\xA0"},
        {kCodePageMacRoman, u"a😀b", "a?b", false},
        {kCodePageWindowsLatin1, u"é€", "\xE9\x80"},
        {kCodePageMacCentralEurope, u"Łč", "\xFC\x8B"},
        {kCodePageShiftJis, u"aあ日ｱか", "a\x82\xA0\x93\xFA\xB1\x82\xA9"},
        {kCodePageShiftJis, u"か\u309A\U00020089", "\x82\xF5\xF0\x40"},
        {kCodePageShiftJis, u"한あ", "?\x82\xA0", false},
        {kCodePageAscii, u"aé", "a?", false},
        {4711, u"aé", "a?", false},
        {kCodePageUtf8, u"é中😀", "é中😀"},
        {kCodePageUtf8, u"a\xD800z", "a?z", false},
    };
    for (const auto& [codePage, units, bytes, lossless] : cases) {
        String text(units);
        EXPECT_TRUE(text.toMultiByte(codePage));
        EXPECT_EQ(described(text), bytes) << codePage;
        EXPECT_TRUE(text.toWideString(codePage));
        EXPECT_EQ(text.characters<char16>() == units, lossless) << codePage;
    }

    // This byte is é in the default code page, but it is neither ASCII nor complete in UTF-8 or
    // Shift-JIS. The failed conversions must leave it alone, since the next step still reads it.
    String text("\x8E");
    for (const uint32 codePage : {kCodePageAscii, kCodePageUtf8, kCodePageShiftJis})
        EXPECT_FALSE(text.toWideString(codePage)) << codePage;
    EXPECT_TRUE(text.toMultiByte(kCodePageUtf8));
    // The insertion is done before text8 is called, so the pointer is current. It points into the
    // string that fromUTF8 overwrites.
    EXPECT_TRUE(text.insertAt(0, "x").fromUTF8(text.text8() + 1));
    EXPECT_EQ(described(text), "u:é");
}

TEST(String, StaticConvertersStayWithinTheirCounts) {
    EXPECT_EQ(String::multiByteToWideString(nullptr, "abc", 0), 4);
    // "abc" needs four bytes with its terminator. The answer 9 is therefore room enough, not the
    // exact size.
    EXPECT_EQ(String::wideStringToMultiByte(nullptr, u"abc", 0, kCodePageUtf8), 9);
    char16 units[3];
    // The count leaves out the terminator: a count of 2 writes three units.
    EXPECT_EQ(String::multiByteToWideString(units, "abc", 2), 3);
    EXPECT_EQ(units, u"ab"s);
    char8 bytes[4];
    // Of three bytes the second é would fill only one, so it is left out whole: two bytes and the
    // terminator make 3.
    EXPECT_EQ(String::wideStringToMultiByte(bytes, u"éé", 3, kCodePageUtf8), 3);
    EXPECT_STREQ(bytes, "é");
}

TEST(String, PassesThroughPlatformStrings) {
    for (const bool mutableCopy : {false, true}) {
        // The three bytes are 中 alone, so x is cut off. adopt takes over the reference that
        // toCFStringRef returns.
        const auto string = adopt(ConstString("中x", 3).toCFStringRef(kCFStringEncodingUTF8, mutableCopy));
        String wide, narrow("old");
        EXPECT_TRUE(wide.fromCFStringRef(string.get()));
        EXPECT_EQ(described(wide), "u:中");
        EXPECT_TRUE(CFEqual(adopt(wide.toCFStringRef(String::kEncodingOfWidth, mutableCopy)).get(), string.get()));
        EXPECT_FALSE(narrow.fromCFStringRef(string.get(), kCFStringEncodingUTF8));
        // The failed conversion has also discarded "old".
        EXPECT_EQ(described(narrow), "");
        EXPECT_TRUE(narrow.fromCFStringRef(string.get(), kCFStringEncodingShiftJIS_X0213));
        EXPECT_EQ(described(narrow), "\x92\x86");
        EXPECT_TRUE(wide.matchesCFStringLength(0) && !wide.matchesCFStringLength(1) &&
                    !narrow.matchesCFStringLength(0));
        EXPECT_TRUE(wide.fromCFStringRef(adopt(String().toCFStringRef()).get()));
        EXPECT_EQ(described(wide), "u:");
        // A text that cannot be decoded gives null, not an empty platform string.
        EXPECT_EQ(ConstString("\x8E").toCFStringRef(String::kEncodingOfWidth, mutableCopy), nullptr);
    }
}

TEST(String, Normalizes) {
    // Forms 0 to 3 give NFC, NFD, NFKC and NFKD; the last two also split the ligature. Form 7
    // gives the same as 1.
    const std::pair<int32, std::string> cases[] = {{0, "u:\u00E9\u00E9\uFB01"},
                                                   {1, "u:e\u0301e\u0301\uFB01"},
                                                   {2, "u:\u00E9\u00E9fi"},
                                                   {3, "u:e\u0301e\u0301fi"},
                                                   {7, "u:e\u0301e\u0301\uFB01"}};
    for (const auto& [form, expected] : cases) {
        String text(u"e\u0301\u00E9\uFB01");
        EXPECT_TRUE(text.normalize(form));
        EXPECT_EQ(described(text), expected) << form;
    }
    // An 8-bit text is refused.
    EXPECT_FALSE(String("e").normalize(0));
}

TEST(String, ConvertsPascalStrings) {
    // A length byte, at most 255 characters and a terminator.
    uint8 pascal[257];
    String().assignFill(u'é', 300).toPascalString(pascal);
    EXPECT_EQ(described(String().fromPascalString(pascal)), std::string(255, '\x8E'));
    ConstString("abc", 2).toPascalString(pascal);
    EXPECT_STREQ(reinterpret_cast<char8*>(pascal), "\2ab");
}

TEST(String, ExchangesTextsWithVariants) {
    for (String text : {String("abc"), String(u"abc")}) {
        const std::string original = described(text);
        const uint16 type = text.isWideString() ? FVariant::kString16 : FVariant::kString8;
        FVariant value;
        text.toVariant(value);
        EXPECT_EQ(value.getType(), type);
        // toVariant lends the characters, so the string must outlive the variant and stay
        // unchanged.
        EXPECT_EQ(ConstString(value).ptr(), text.ptr());
        // Hands over the characters: the variant becomes their owner and the string is left empty.
        text.passToVariant(value);
        EXPECT_EQ(value.getType(), type | FVariant::kOwner);
        EXPECT_EQ(described(ConstString(value)), original);
        EXPECT_EQ(text.ptr(), nullptr);
        // With nothing left to hand over, the variant owns nothing but still gives a non-null
        // pointer.
        text.passToVariant(value);
        EXPECT_EQ(value.getType(), type);
        EXPECT_NE(ConstString(value).ptr(), nullptr);
    }
    String text("abc");
    // An object that is not a string fails and empties the text.
    EXPECT_FALSE(text.fromVariant(makeOwned<FObject>().get()));
    EXPECT_EQ(described(text), "");
}

TEST(String, ExchangesTextsWithInterfaces) {
    struct Sink : Implements<Directly<IStringResult>> {
        void setText(const char8* text) override { received = text; }
        std::string received;
    } sink;
    // The two characters have no terminator behind them, so the sink must get a terminated copy,
    // converted to 8 bits.
    ConstString(u"éab", 2).copyToStringResult(&sink);
    EXPECT_EQ(sink.received, "\x8E"
                             "a");

    const auto object = makeOwned<StringObject>();
    IString& holder = *object;
    // A StringObject receives the 16-bit text unconverted, although setText takes 8-bit
    // characters.
    ConstString(u"中").copyToStringResult(object.get());
    EXPECT_EQ(described(*object), "u:中");
    // The holder takes over the memory from strdup, so it is not freed here.
    holder.take(strdup("taken"), false);
    // The new text lies inside the old one, which must not be released before it is copied.
    holder.setText8(holder.getText8() + 1);
    EXPECT_EQ(holder.getText16(), u"aken"s);
    EXPECT_TRUE(holder.isWideString());
    holder.setText8(nullptr);
    EXPECT_EQ(described(*object), "");

    struct List : Implements<Directly<IAttributeList>> {
        ResultCode set(const char8* key, const FVariant& value) override { return values[key] = value, resultOk; }
        ResultCode get(const char8* key, FVariant& value) override {
            return values.contains(key) ? value = values[key], resultOk : resultFalse;
        }
        std::map<std::string, FVariant> values;
    } list;
    String text;
    // Both calls stand in one expression, so the temporary string still exists when the value is
    // read back.
    EXPECT_TRUE(String("value").toAttributes(&list, "key") && text.fromAttributes(&list, "key"));
    // A missing key leaves the text as it was.
    EXPECT_FALSE(text.fromAttributes(&list, "absent"));
    EXPECT_EQ(described(text), "value");
}

} // namespace
} // namespace Korvalune

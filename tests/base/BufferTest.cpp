/*
 * Checks a byte buffer that keeps its fill size apart from its allocated size. It covers growth,
 * edits in place, sizes that would overflow and conversions between encodings; contents are mostly
 * compared through `filled`, which sees only the filled part.
 */
#include "base/Buffer.h"

#include <gtest/gtest.h>

#include <functional>

namespace Korvalune {
namespace {

using namespace std::string_literals;

// Built from a range rather than a C string, so that zero bytes count in the comparison.
std::string filled(const Buffer& buffer) {
    return {buffer.data(), buffer.data() + buffer.getFillSize()};
}

TEST(Buffer, GrowsInStepsOfItsDelta) {
    Buffer buffer(100, 7);
    buffer.setDelta(0);
    for (int i = 0; i < 100; ++i)
        buffer.put('x');
    EXPECT_EQ(buffer.getSize(), 100u);
    EXPECT_FALSE(buffer.setFillSize(101));
    EXPECT_EQ(buffer[100], 0);
    const Buffer before = buffer;
    // The 101st byte no longer fits, and with a delta of 0 the size is expected to go from 100 to
    // 4096.
    EXPECT_TRUE(buffer.put('y') && buffer.setFillSize(100));
    EXPECT_EQ(buffer.getSize(), 4096u);
    // The filled bytes are the same, so this shows that equality takes in the size; truncation
    // makes the two equal again.
    EXPECT_FALSE(buffer == before);
    buffer.truncateToFillSize();
    EXPECT_TRUE(buffer == before);

    char read[200];
    // Reading starts over at 0 and ends with the buffer: 60 of the 100 bytes, then the 40 that are
    // left.
    buffer.setFillSize(0);
    EXPECT_EQ(buffer.get(read, 60), 60u);
    EXPECT_EQ(buffer.get(read, 200), 40u);
}

TEST(Buffer, EditsItsBytes) {
    // Some cases pass the buffer's own memory as the source, which has to survive the growth it
    // causes. `shiftAt(1, 2)` opens two bytes at index 1 and leaves the old ones there, "abcbcde";
    // -2 removes two, "ade". `INT32_MIN` is included because its negation does not fit into 32
    // bits.
    const struct {
        std::function<void(Buffer&)> edit;
        std::string result;
    } cases[] = {
        {[](Buffer& b) { b.put("xy"); }, "abcdexy"},
        {[](Buffer& b) { b.put(String("x")); }, "abcdex\0\0\0"s},
        {[](Buffer& b) { b.put(b.data() + 1, 3); }, "abcdebcd"},
        {[](Buffer& b) { b.prependString(u"x"), b.prepend('-'); }, "-x\0abcde"s},
        {[](Buffer& b) { b.put('\0'), b.prependString(reinterpret_cast<char*>(b.data()) + 3); }, "deabcde\0"s},
        {[](Buffer& b) { b.copy(0, 3, 4), b.setFillSize(b.getSize()); }, "abcabcd"},
        {[](Buffer& b) { b.shiftAt(1, 2); }, "abcbcde"},
        {[](Buffer& b) { b.shiftAt(1, -2); }, "ade"},
        {[](Buffer& b) { b.shiftAt(3, -4); }, "abc"},
        {[](Buffer& b) { b.shiftAt(9, -1); }, "abcd"},
        {[](Buffer& b) { b.shiftAt(0, -5), b.shiftAt(0, INT32_MIN); }, "abcde"},
        {[](Buffer& b) { b.shiftBy(2, '.'); }, "..abc"},
        {[](Buffer& b) { b.shiftBy(-2, '.'); }, "cde.."},
        {[](Buffer& b) { b.shiftBy(INT32_MIN, '.'); }, "....."},
        {[](Buffer& b) { b.swap(2), b.swap(3); }, "badce"},
        {[](Buffer& b) { b.setFillSize(2), b.fillup('.'), b.setFillSize(5); }, "ab..."},
        {[](Buffer& b) { b.take(b); }, "abcde"},
        {[](Buffer& b) { b.fromHexString("0aFF"); }, "\x0A\xFF"},
        {[](Buffer& b) { b.fromHexString("0aF"); }, ""},
        {[](Buffer& b) { b.fromHexString("0aFg"); }, ""},
    };
    for (const auto& [edit, result] : cases) {
        // A fresh, completely filled buffer for each case, so an edit that adds bytes has to grow
        // it.
        Buffer buffer("abcde", 5);
        edit(buffer);
        EXPECT_EQ(filled(buffer), result);
    }
}

TEST(Buffer, RefusesSizesThatWouldWrap) {
    Buffer buffer("abcde", 5);
    // Added to the 5 filled bytes in 32 bits, this length would wrap to 3 and look as if it
    // fitted.
    EXPECT_FALSE(buffer.put("x", UINT32_MAX - 1));
    EXPECT_FALSE(buffer.grow(UINT32_MAX - 1));
    EXPECT_FALSE(buffer.copy(UINT32_MAX, 0, 2));
    EXPECT_FALSE(buffer.copy(0, UINT32_MAX, 2));
    EXPECT_EQ(filled(buffer), "abcde");
}

TEST(Buffer, ConvertsTexts) {
    Buffer buffer;
    String hex;
    EXPECT_FALSE(buffer.toHexString(hex));
    EXPECT_TRUE(Buffer(3, 0xA1).toHexString(hex));
    EXPECT_STREQ(hex.text8(), "A1A1A1");

    // Longer in UTF-8 than in UTF-16.
    buffer.put("日本語の文");
    ASSERT_TRUE(buffer.toWideString(kCodePageUtf8));
    // Five characters take 15 bytes in UTF-8 but 10 in UTF-16. The terminator is not counted, yet
    // the next check reads up to it.
    EXPECT_EQ(buffer.getFillSize(), 10u);
    EXPECT_EQ(std::u16string(reinterpret_cast<char16*>(buffer.data())), u"日本語の文");
    ASSERT_TRUE(buffer.toMultibyteString(kCodePageUtf8));
    EXPECT_EQ(filled(buffer), "日本語の文");
    EXPECT_FALSE(buffer.toWideString(kCodePageAscii));
}

} // namespace
} // namespace Korvalune

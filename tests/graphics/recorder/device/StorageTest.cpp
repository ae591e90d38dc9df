/*
 * Checks the recorder's storage helpers against fixed inputs: Base64 text in both directions, a
 * memory stream, and conversion between UTF-8 and UTF-16. The steps on a stream build on one
 * another, since each call starts from the position and bytes that the one before it left.
 */
#include "graphics/recorder/storage/Base64.h"
#include "graphics/recorder/storage/MemoryStream.h"
#include "graphics/recorder/storage/TextConversion.h"

#include <gmock/gmock.h>

#include <cstring>
#include <limits>

namespace Korvalune::Graphics {
namespace {

std::string bytesOf(Core::StringView text) {
    const std::vector<char> bytes = base64Decode(text);
    return {bytes.begin(), bytes.end()};
}

TEST(Base64, EncodesAndDecodesAsTheStandardSays) {
    const struct {
        const char* bytes;
        const char* text;
    } cases[] = {{"", ""}, {"M", "TQ=="}, {"Ma", "TWE="}, {"Man", "TWFu"}, {"\xFB\xFF", "+/8="}};
    for (const auto& [bytes, text] : cases) {
        EXPECT_EQ(base64Encode(std::span(bytes, std::strlen(bytes))), text);
        EXPECT_EQ(bytesOf(text), bytes);
    }
    EXPECT_EQ(bytesOf("TWF"), "");
    // Padding ends the text: the complete group after it adds nothing.
    EXPECT_EQ(bytesOf("TQ==TWFu"), "M");
    // T and W give 0x4D and 0x60. The u would put 0x2E in the third byte, but after the star it no
    // longer counts, and the byte stays zero.
    EXPECT_EQ(bytesOf("TW*u"), std::string("\x4D\x60\x00", 3));
    EXPECT_EQ(bytesOf("TWFu\nTWF"), std::string("Man\0\0\0", 6));
}

TEST(MemoryStream, ReadsWritesAndSeeksWithinItsBytes) {
    MemoryStream stream;
    int32 count = -1;
    EXPECT_EQ(stream.write("0123456789", 10, &count), resultOk);
    EXPECT_EQ(count, 10);
    int64 position = -1;
    EXPECT_EQ(stream.seek(5, IBStream::kSeekEnd, &position), resultInvalidArgument);
    EXPECT_EQ(stream.seek(-3, IBStream::kSeekEnd, &position), resultOk);
    EXPECT_EQ(position, 7);
    EXPECT_EQ(stream.seek(1, 3, nullptr), resultInvalidArgument);
    // A position beyond any stream is refused rather than wrapped round.
    EXPECT_EQ(stream.seek(std::numeric_limits<int64>::max(), IBStream::kSeekCurrent, &position), resultInvalidArgument);
    EXPECT_EQ(stream.seek(std::numeric_limits<int64>::min(), IBStream::kSeekEnd, &position), resultInvalidArgument);
    EXPECT_EQ(stream.tell(&position), resultOk);
    EXPECT_EQ(position, 7);
    EXPECT_EQ(stream.tell(nullptr), resultInvalidArgument);

    // Writing at 8 replaces the last two of the ten bytes and adds two more, which makes twelve.
    stream.seek(8, IBStream::kSeekSet, nullptr);
    stream.write("abcd", 4, nullptr);
    stream.seek(0, IBStream::kSeekSet, nullptr);
    char buffer[20] = {};
    EXPECT_EQ(stream.read(buffer, 20, &count), resultOk);
    EXPECT_EQ(std::string(buffer, count), "01234567abcd");
    // A short read still answers ok, as the one above did with 12 of 20; only a read that finds
    // nothing answers false.
    EXPECT_EQ(stream.read(buffer, 20, &count), resultFalse);
    EXPECT_EQ(count, 0);
    EXPECT_EQ(stream.write("x", -1, &count), resultOk);
    EXPECT_EQ(count, 0);

    MemoryStream zeros;
    // Without a source, the four bytes are written as zeros.
    zeros.write(nullptr, 4, nullptr);
    EXPECT_EQ(zeros.content(), std::vector<char>(4));
    MemoryStream growing;
    std::vector<size_t> capacities;
    for (int i = 0; i < 20; ++i) {
        growing.write("x", 1, nullptr);
        if (capacities.empty() || capacities.back() != growing.capacity())
            capacities.push_back(growing.capacity());
    }
    EXPECT_THAT(capacities, testing::ElementsAre(4, 8, 16, 32));
}

TEST(TextConversion, GivesNothingForTextThatIsNotWellFormed) {
    EXPECT_EQ(toUtf8(u"\u00e9", 1), "\xC3\xA9");
    EXPECT_EQ(toUtf8(u"\U0001F600", 2), "\xF0\x9F\x98\x80");
    // One lone surrogate empties the whole result, the valid "a" included.
    EXPECT_EQ(toUtf8(u"a\xD83D", 2), "");
    EXPECT_EQ(toUtf8(u"\xDE00 b", 3), "");
    EXPECT_EQ(toUtf8(nullptr), "");
    EXPECT_EQ(toUtf16("\xC3\xA9"), u"\u00e9");
    EXPECT_EQ(toUtf16("\xF0\x9F\x98\x80"), u"\U0001F600");
    EXPECT_EQ(toUtf16("ok\xC3"), u"");
    // An overlong slash, and below it a surrogate encoded as UTF-8.
    EXPECT_EQ(toUtf16("\xC0\xAF"), u"");
    EXPECT_EQ(toUtf16("\xED\xA0\x80"), u"");
}

} // namespace
} // namespace Korvalune::Graphics

/*
 * Checks the exact bytes the XML writer produces and how it behaves after errors. A fixture holds
 * one writer, and each begin() gives it a fresh stream, so several documents in a test go through
 * the same writer. A document runs from begin() through elements, attributes, comments and text to
 * end(). One test hands the bytes to the parser, to show that escaping and reading fit together.
 */
#include "kits/xml/Modules.h"
#include "tests/support/Streams.h"

#include <gtest/gtest.h>

namespace Korvalune::Xml {
namespace {

class XmlWriter : public testing::Test {
protected:
    // Adds noDeclaration, so the expected texts start at the document type or the first element. A
    // failed assertion here leaves only this function; the test itself goes on.
    void begin(uint32 flags, Core::StringView documentType = {}) {
        stream = makeOwned<Testing::HostStream>();
        ASSERT_EQ(writer->begin(stream, flags | IWriter::noDeclaration, documentType), resultOk);
    }

    IPtr<Testing::HostStream> stream;
    IPtr<IWriter> writer = createWriter();
};

TEST_F(XmlWriter, LaysOutElementsCommentsAndText) {
    // Long enough to make the indenting writer break the text: the "<" after the 80 characters
    // moves to the next line. Without indent the text stays in one piece.
    const std::string line(80, 'x');
    const std::pair<uint32, std::string> cases[] = {
        {0, "<!DOCTYPE d>\n<a k=\"v\"><b /><!--note-->\n" + line + "&lt;\t<c><raw></c></a>"},
        {IWriter::indent,
         "<!DOCTYPE d>\n<a k=\"v\">\n\t<b /><!--note-->\n\t" + line + "\n\t&lt;\t\n\t<c>\n\t\t<raw>\n\t</c>\n</a>\n"},
    };
    for (const auto& [flags, expected] : cases) {
        begin(flags, "d");
        writer->startElement("a");
        writer->addAttribute("k", "v");
        writer->startElement("b");
        writer->endElement();
        writer->addComment("note");
        writer->addText(line + "<\t", IWriter::escape);
        writer->startElement("c");
        // Without the escape flag the text goes out as it is, so this looks like a tag.
        writer->addText("<raw>", 0);
        // Also closes `c` and `a`, which are still open.
        EXPECT_EQ(writer->end(), resultOk);
        EXPECT_EQ(stream->bytes, expected);
    }
}

TEST_F(XmlWriter, EscapesAttributeValuesSoThatAnyParserTakesThem) {
    // Line breaks and tabs become references, since a parser turns bare ones in an attribute into
    // spaces. Malformed UTF-8 gets one U+FFFD for each bad byte: two for C0 80, three for the
    // encoded surrogate ED A0 80 and two for the cut-off E2 82. The explicit length 2 keeps the
    // zero byte in the string.
    const std::pair<std::string, std::string> cases[] = {
        {"&<>\"'\n\t\r", "&amp;&lt;&gt;&quot;&apos;&#10;&#9;&#13;"},
        {"ä€😀\x7F", "ä€😀\x7F"},
        {std::string("\0\x1F", 2) + "\uFFFE\uFFFF", "\uFFFD\uFFFD\uFFFD\uFFFD"},
        {"\xC0\x80-\xED\xA0\x80-\xE2\x82", "\uFFFD\uFFFD-\uFFFD\uFFFD\uFFFD-\uFFFD\uFFFD"},
    };
    for (const auto& [value, escaped] : cases) {
        begin(0);
        writer->startElement("a");
        writer->addAttribute("k", value);
        writer->end();
        EXPECT_EQ(stream->bytes, "<a k=\"" + escaped + "\" />");
    }
}

/// What a parser reads of the text and the attribute of a document's one element.
struct ReadBack : IProcessor {
    ResultCode startElement(Core::StringView, Attributes attributes) override {
        for (const auto& [key, value] : attributes)
            attribute = value;
        return resultOk;
    }
    ResultCode endElement(Core::StringView) override { return resultOk; }
    ResultCode comment(Core::StringView) override { return resultOk; }
    ResultCode characters(Core::StringView piece) override {
        // Appends, because a parser may deliver one text in several pieces.
        text += piece;
        return resultOk;
    }

    std::string attribute, text;
};

// A parser normalises a bare carriage return in text, so the texts have none; in an attribute it has a reference.
TEST_F(XmlWriter, EscapesSoThatTheParserReadsBackWhatWasWritten) {
    // Text that already looks escaped must be escaped again, or "&amp;" would come back as "&".
    const std::string texts[] = {"a & b &amp; &#38; &x;", "<c>]]> \"d\" 'e'", "\n\tä€😀 &", "&"};
    for (const std::string& text : texts) {
        begin(0);
        writer->startElement("a");
        writer->addAttribute("k", text + "\r");
        writer->addText(text, IWriter::escape);
        ASSERT_EQ(writer->end(), resultOk);
        ReadBack read;
        const IPtr<IParser> parser = createParser();
        parser->setHandler(&read);
        ASSERT_TRUE(parser->parse(makeOwned<Testing::HostStream>(stream->bytes), Reader::kAsDeclared).success)
            << stream->bytes;
        EXPECT_EQ(read.text, text) << stream->bytes;
        EXPECT_EQ(read.attribute, text + "\r") << stream->bytes;
    }
}

TEST_F(XmlWriter, WritesNothingMoreAfterAFailure) {
    // Each runs while the start tag of the first element is still open, and each has to fail. The
    // last one makes the stream accept just 2 bytes at a time, so a short write counts as a
    // failure.
    const std::function<ResultCode()> failures[] = {
        [&] { return writer->addAttribute("k", ""); },
        [&] { return writer->addComment("in a start tag"); },
        [&] { return writer->startElement("1a"); },
        [&] { return writer->startElement("a=b"); },
        [&] { return writer->addText("", 0); },
        [&] {
            stream->largestTransfer = 2;
            return writer->addAttribute("k", "v");
        },
    };
    for (const auto& failure : failures) {
        // The same writer starts over here, so a failure lasts no longer than its document.
        begin(IWriter::checkNames);
        EXPECT_EQ(writer->startElement("a1-b.c:d"), resultOk);
        EXPECT_EQ(failure(), resultFalse);
        // Taken after the failing call, since a short write may have put out some bytes already.
        const std::string before = stream->bytes;
        EXPECT_EQ(writer->endElement(), resultFalse);
        EXPECT_EQ(writer->startElement("b"), resultFalse);
        EXPECT_EQ(writer->end(), resultFalse);
        EXPECT_EQ(stream->bytes, before);
    }
}

// Unlike the failures above, these refusals do not stick: the document that follows comes out
// whole.
TEST_F(XmlWriter, StaysUsableAfterHarmlessRefusals) {
    EXPECT_EQ(writer->startElement("a"), resultNotInitialized);
    EXPECT_EQ(writer->end(), resultFalse);
    EXPECT_EQ(writer->begin(nullptr, 0, {}), resultInvalidArgument);
    begin(IWriter::checkComments);
    // A document is open, so a second begin() is refused and the first goes on undisturbed.
    EXPECT_EQ(writer->begin(stream, 0, {}), resultFalse);
    EXPECT_EQ(writer->endElement(), resultFalse);
    // XML forbids "--" inside a comment and "-" at its end, where it would run into the closing
    // "-->".
    EXPECT_EQ(writer->addComment("a--b"), resultFalse);
    EXPECT_EQ(writer->addComment("a-"), resultFalse);
    writer->startElement("a");
    EXPECT_EQ(writer->end(), resultOk);
    EXPECT_EQ(stream->bytes, "<a />");
}

} // namespace
} // namespace Korvalune::Xml

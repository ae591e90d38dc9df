/*
 * Checks the XML reader by what it reports. EventLog receives the callbacks and folds them into
 * one string, which the tests compare along with the result's message and position. Some tests
 * parse through EventLog::parse(), which makes a parser and a stream for each call; others call
 * Reader::parse() directly, to set flags or to look at the stream afterwards.
 */
#include "kits/xml/Reader.h"
#include "tests/support/Streams.h"

#include <gtest/gtest.h>

namespace Korvalune::Xml {
namespace {

using Testing::HostStream;

// Keeps the events in one line: `<a k='v'>x<!--c--></a>` gives "(a k=vx#c)". Text that arrives in
// several pieces looks the same as text in one. Elements named "stops" and "throws" make the
// callback refuse or throw.
struct EventLog : IProcessor {
    ResultCode startElement(Core::StringView name, Attributes attributes) override {
        if (name == "throws")
            throw std::bad_alloc();
        log.append("(").append(name);
        for (const auto& [key, value] : attributes)
            log.append(" ").append(key).append("=").append(value);
        return name == "stops" ? resultFalse : resultOk;
    }

    ResultCode endElement(Core::StringView) override { return add(")"); }
    ResultCode comment(Core::StringView text) override { return add("#" + std::string(text)); }
    ResultCode characters(Core::StringView text) override { return add(text); }

    ResultCode add(Core::StringView text) {
        log += text;
        return resultOk;
    }

    // The log is not cleared, so a second call on the same object appends to it.
    Reader::Result parse(std::string xml, uint32 encoding = Reader::kAsDeclared) {
        const IPtr<IParser> parser = createParser();
        parser->setHandler(this);
        return parser->parse(makeOwned<HostStream>(std::move(xml)), encoding);
    }

    std::string log;
};

std::string repeat(const std::string& text, int count) {
    std::string result;
    while (count-- > 0)
        result += text;
    return result;
}

TEST(XmlReader, DeliversEventsHoweverTheStreamCutsTheBytes) {
    const std::string longText(100000, 'x');
    // One byte at a time splits every tag and reference; the largest value delivers the whole
    // document at once.
    for (const size_t transfer : {1, 1000, 1 << 20}) {
        const auto stream = makeOwned<HostStream>("<a z='&lt;' b='" + longText + "'><!--c--><b/>" + longText + "</a>");
        stream->largestTransfer = transfer;
        EventLog events;
        EXPECT_TRUE(Reader::parse(stream.get(), events, 0, 0).success);
        // Compared as a bool, so a failure does not print the 200,000 characters.
        EXPECT_TRUE(events.log == "(a z=< b=" + longText + "#c(b)" + longText + ")") << transfer;
    }
}

TEST(XmlReader, ReportsWhereAndWhyItFailed) {
    // Lines count from 1 and columns from 0. In the second case the error is at the name, two
    // characters into "</b>"; in the last it is at 11, right behind `<stops/>`, whose end is no
    // longer reported.
    const struct {
        const char *xml, *message;
        uint64 line, column;
        const char* events;
    } cases[] = {
        {"", "no element found", 1, 0, ""},
        {"<a>\n</b>", "mismatched tag", 2, 2, "(a\n"},
        {"<a/>junk", "junk after document element", 1, 4, "(a)"},
        {"<a><stops/><b/></a>", "parsing aborted", 1, 11, "(a(stops"},
    };
    for (const auto& [xml, message, line, column, log] : cases) {
        EventLog events;
        const Reader::Result result = events.parse(xml);
        EXPECT_EQ(std::tuple(result.success, result.message, result.line, result.column, events.log),
                  std::tuple(false, message, line, column, log));
    }
    // Without a handler, parsing ends the same way as when a handler refuses.
    EXPECT_EQ(createParser()->parse(makeOwned<HostStream>("<a/>"), 0).message, "parsing aborted");
    // An exception from a callback must reach the caller with its type intact.
    EXPECT_THROW(EventLog().parse("<a><throws/></a>"), std::bad_alloc);
}

TEST(XmlReader, TakesAForcedEncodingAndTrailingBytes) {
    EventLog events;
    // In Latin-1 the byte 0xE4 is "ä"; the handler receives it as UTF-8.
    EXPECT_TRUE(events.parse("<a>\xE4</a>", Reader::kLatin1).success);
    EXPECT_EQ(events.log, "(aä)");
    EXPECT_FALSE(events.parse("<a>\xE4</a>", 7).success);

    const auto stream = makeOwned<HostStream>("<a/>junk");
    EXPECT_TRUE(Reader::parse(stream.get(), events, 0, Reader::kAcceptTrailingBytes).success);
    // The stream must stand right behind the root's 4 bytes, even if the reader fetched more, so
    // that the caller can go on from there.
    EXPECT_EQ(stream->position, 4u);
}

// Each document is small but costly. The entities nest nine levels of ten, so &e9; means 10^9
// elements. The long default value would be delivered 1000 times, 10 million characters in all.
// The last declares 1000 attributes for each of 1000 elements, a million checks that yield no
// output.
TEST(XmlReader, RefusesDocumentsThatBlowThemselvesUp) {
    std::string entities = "<!ENTITY e0 '<b/>'>", declarations;
    for (int i = 1; i < 10; ++i)
        entities += "<!ENTITY e" + std::to_string(i) + " '" + repeat("&e" + std::to_string(i - 1) + ";", 10) + "'>";
    for (int i = 0; i < 1000; ++i)
        declarations += "<!ATTLIST b k" + std::to_string(i) + " CDATA #IMPLIED>";
    const std::string elements = "]><a>" + repeat("<b/>", 1000) + "</a>";
    for (const std::string& xml : {"<!DOCTYPE a [" + entities + "]><a>&e9;</a>",
                                   "<!DOCTYPE a [<!ATTLIST b k CDATA '" + std::string(10000, 'x') + "'>" + elements,
                                   "<!DOCTYPE a [" + declarations + elements}) {
        EventLog events;
        EXPECT_FALSE(events.parse(xml).success);
        // Shows that parsing stopped early, not merely that it failed in the end.
        EXPECT_LT(events.log.size(), 200000u);
    }
}

TEST(XmlReader, ExpandsModestEntitiesButReadsNoFile) {
    EventLog events;
    EXPECT_TRUE(events
                    .parse("<!DOCTYPE a [<!ENTITY in 'x'><!ENTITY out SYSTEM '" KORVALUNE_TEST_DIR
                           "/CMakeLists.txt'>]><a>&in;&out;</a>")
                    .success);
    // The external entity is skipped without an error, so only "x" remains.
    EXPECT_EQ(events.log, "(ax)");
    // 200,000 character references must not count as a blow-up, since none grows beyond its own
    // text.
    EXPECT_TRUE(events.parse("<a k='" + repeat("&amp;&#10;", 100000) + "'/>").success);
}

} // namespace
} // namespace Korvalune::Xml

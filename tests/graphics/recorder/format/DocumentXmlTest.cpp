/*
 * Checks how recordings turn into XML and back, and how a single object is described as text. Most
 * tests send a document through toXml, fromXml or both and compare exact text, either with
 * literals or with the EveryType.xml fixture. Where only the shape of the tree matters, outline
 * reduces it to type names in brackets. The remaining tests cover streams that fail, very deep or
 * long input, foreign locales and parallel use.
 */
#include "graphics/recorder/format/DocumentXml.h"
#include "graphics/recorder/format/XML.h"
#include "tests/support/Streams.h"

#include <gtest/gtest.h>

#include <fstream>
#include <thread>

namespace Korvalune::Graphics::Recorder {
namespace {

using Testing::HostStream;

std::string toXml(const Object& object) {
    const auto stream = makeOwned<HostStream>();
    EXPECT_TRUE(writeDocument(stream, object));
    return stream->bytes;
}

IPtr<Document> fromXml(std::string xml) {
    return readDocument(makeOwned<HostStream>(std::move(xml)));
}

/// A recording with every type and every field, as the writer lays it out.
std::string everyType() {
    // The file is read anew on each call. If it can't be opened the text is empty, and fromXml
    // then gives no document.
    std::ifstream file(KORVALUNE_TEST_DIR "/EveryType.xml");
    return {std::istreambuf_iterator(file), {}};
}

/// The names of a tree, with children in brackets.
std::string outline(const Object& object) {
    std::string children;
    // The walk goes through reflection rather than through named members, so it covers any object
    // type. A list without children still shows its name, as in "DrawRecordingDTK(FontList
    // BitmapList)".
    const auto aggregates = RTK::getAggregateList<Object>(object.getType());
    for (uint32 i = 0; i < aggregates.count(); ++i) {
        aggregates.at(i).forEach(object, [&](const Object& child) {
            children += (children.empty() ? "" : " ") + outline(child);
            return true;
        });
    }
    return object.getType().getName() + (children.empty() ? "" : "(" + children + ")");
}

// The smallest document that has both a size and commands. Its exact text is spelled out in
// WritesExactBytes, so a change here has to be made there too.
IPtr<Document> penAndLine() {
    IPtr<Document> document = newDocument();
    document->size = {200, 100};
    const auto pen = createObject<SetPenWidth>();
    pen->width = 2.5;
    const auto line = createObject<DrawLine>();
    line->start = {10, 10};
    line->end = {190, 90};
    document->commands->append(pen);
    document->commands->append(line);
    return document;
}

TEST(DocumentXml, WritesExactBytes) {
    EXPECT_EQ(toXml(*penAndLine()), "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                                    "<DrawRecordingDTK size=\"200,100\">\n"
                                    "\t<FontList />\n"
                                    "\t<FastLinesList />\n"
                                    "\t<BitmapList />\n"
                                    "\t<GraphicsPathList />\n"
                                    "\t<GradientList />\n"
                                    "\t<FastRectsList />\n"
                                    "\t<LineStyleList />\n"
                                    "\t<CommandList>\n"
                                    "\t\t<SetPenWidth width=\"2.5\" />\n"
                                    "\t\t<DrawLine start=\"10,10\" end=\"190,90\" />\n"
                                    "\t</CommandList>\n"
                                    "</DrawRecordingDTK>\n");
}

TEST(DocumentXml, KeepsEveryTypeAndField) {
    const IPtr<Document> document = fromXml(everyType());
    ASSERT_TRUE(document);
    EXPECT_EQ(toXml(*document), everyType());
    EXPECT_EQ(document->data.version, 3u);
    // The cast relies on the fifth command of the fixture being a DrawString; moving commands in
    // EveryType.xml breaks it.
    const auto& text = static_cast<const DrawString&>(*document->commands->items().at(4));
    EXPECT_EQ(text.string, "a<b\t\"ä\"\r\n");
    // The color's alpha is the top byte, so 0x04010203 is red 1, green 2, blue 3 and alpha 4.
    EXPECT_EQ(text.color.toColor(), 0x04010203u);
    EXPECT_EQ(text.parent, document->commands.get());

    // A field added to a type without a serializer of its own makes these two counts differ, even
    // if the fixture doesn't use it yet.
    for (const auto& entity : Object::getDomain().getEntities())
        EXPECT_EQ(XML::instance().getEntitySerializer(*entity).size(), entity->getType().fieldCount());
}

TEST(DocumentXml, LeavesOutDefaultsAndOnlyThose) {
    const auto bitmap = createObject<DrawBitmapExt2>();
    // Equality with the default allows a tiny difference, so 1e-17 is left out like the default
    // itself.
    bitmap->alpha = 1e-17;
    EXPECT_TRUE(toXml(*bitmap).ends_with("\n<DrawBitmapExt2 />\n"));
    // Zero is not the default of scaleFactor, so it has to be written. The alpha below is rounded
    // to six decimals.
    bitmap->scaleFactor = 0;
    bitmap->alpha = 0.1234567;
    EXPECT_TRUE(toXml(*bitmap).ends_with("\n<DrawBitmapExt2 scaleFactor=\"0\" alpha=\"0.123457\" />\n"));
}

TEST(DocumentXml, ReportsAStreamThatRunsFullOrEndsEarly) {
    const IPtr<Document> document = penAndLine();
    const std::string xml = toXml(*document);
    // Each length is one byte or more too short, so every write must fail, yet leave exactly the
    // bytes that fitted.
    for (size_t length = 0; length < xml.size(); ++length) {
        const auto stream = makeOwned<HostStream>();
        stream->capacity = length;
        EXPECT_FALSE(writeDocument(stream, *document)) << length;
        EXPECT_EQ(stream->bytes, xml.substr(0, length));
        // The longest cut lacks only the final newline, and that text is still a complete
        // document.
        EXPECT_EQ(fromXml(stream->bytes) != nullptr, length == xml.size() - 1) << length;
    }
    EXPECT_FALSE(writeDocument(nullptr, *document));
    EXPECT_FALSE(readDocument(nullptr));
}

TEST(DocumentXml, AttachesChildrenByOrderAndType) {
    // Children fill a parent's places in their fixed order. After the CommandList an earlier
    // FontList no longer fits, and a second list of the same type is dropped with its content.
    // Elements that can't be created, such as X, Object or Command, are looked through: their
    // children go to the parent around them. A known type in the wrong place is passed over
    // instead, as DrawRect is inside DrawLine.
    const std::pair<std::string, std::string> cases[] = {
        {"", ""},
        {"<CommandList/><FontList/>", "(CommandList)"},
        {"<FontList/><FontList/><BitmapList/>", "(FontList BitmapList)"},
        {"<CommandList/><CommandList><DrawLine/></CommandList>", "(CommandList)"},
        {"<CommandList>text<X><DrawLine/><!--c--></X><Font/><SetClip/></CommandList>",
         "(CommandList(DrawLine SetClip))"},
        {"<CommandList><DrawLine><DrawRect/></DrawLine></CommandList>", "(CommandList(DrawLine))"},
        {"<DrawLine/><FontList/><Font/><BitmapList/>", "(FontList BitmapList)"},
        {"<FontList/><SetClip/><BitmapList/><CommandList><FontList/><DrawLine/></CommandList>",
         "(FontList BitmapList CommandList(DrawLine))"},
        {"<Object/><CommandList><Command><DrawLine/></Command><Resource/><SetClip/></CommandList>",
         "(CommandList(DrawLine SetClip))"},
    };
    for (const auto& [children, expected] : cases) {
        const IPtr<Document> document = fromXml("<DrawRecordingDTK>" + children + "</DrawRecordingDTK>");
        ASSERT_TRUE(document) << children;
        EXPECT_EQ(outline(*document), "DrawRecordingDTK" + expected) << children;
    }
    // An unknown element around the root is looked through as well, while a known one, as in the
    // last case below, hides the root.
    EXPECT_EQ(outline(*fromXml("<X><DrawRecordingDTK/><CommandList/></X>")), "DrawRecordingDTK");
    for (const char* xml : {"<DrawLine/>", "<X/>", "<Object/>", "<CommandList><DrawRecordingDTK/></CommandList>"})
        EXPECT_FALSE(fromXml(xml)) << xml;
}

TEST(DocumentXml, PassesOverAttributesThatMeanNothing) {
    // Only the id takes effect: the size has three pieces where two are needed, and an empty
    // version leaves zero.
    const IPtr<Document> document = fromXml("<DrawRecordingDTK size='1,2,3' data='1' version='' id='7'/>");
    EXPECT_EQ(describeObject(*document), "DrawRecordingDTK [id=7, version=0, size=0,0]");
}

TEST(DocumentXml, SurvivesDeepNestingAndKeepsLongValues) {
    std::string opening, closing;
    // Two elements a round make a nesting of 100000 levels, too deep for a reader that calls
    // itself for each level. The tree stays small, because a DrawLine takes no CommandList as a
    // child.
    for (int i = 0; i < 50000; ++i) {
        opening += "<CommandList><DrawLine>";
        closing += "</DrawLine></CommandList>";
    }
    const std::string data(8 << 20, 'A');
    const std::string start = "<DrawRecordingDTK><BitmapList><Bitmap data='" + data + "'/></BitmapList>" + opening;
    EXPECT_FALSE(fromXml(start));
    const IPtr<Document> document = fromXml(start + closing + "</DrawRecordingDTK>");
    ASSERT_EQ(outline(*document), "DrawRecordingDTK(BitmapList(Bitmap) CommandList(DrawLine))");
    // Comparing inside EXPECT_TRUE keeps a failure from printing two values of 8 MiB each.
    EXPECT_TRUE(document->bitmaps->items()[0]->data == data);
}

TEST(DocumentXml, IgnoresTheLocale) {
    // The path has to be set before setlocale, which looks there for the locale named "comma".
    setenv("LOCPATH", KORVALUNE_LOCALE_DIR, 1);
    ASSERT_TRUE(std::setlocale(LC_NUMERIC, "comma"));
    // The C++ counterpart of that locale, which also puts a separator between all digits. The
    // std::locale that receives the facet owns and deletes it.
    struct Comma : std::numpunct<char> {
        char do_decimal_point() const override { return ','; }
        std::string do_grouping() const override { return "\1"; }
    };
    // Proves that the C locale is really in force; without this the test could pass while checking
    // nothing.
    ASSERT_EQ(std::to_string(0.5), "0,500000");
    const std::locale before = std::locale::global(std::locale(std::locale::classic(), new Comma));
    EXPECT_EQ(toXml(*fromXml(everyType())), everyType());
    // Both settings belong to the whole process, so they are put back for the tests that follow.
    std::locale::global(before);
    std::setlocale(LC_NUMERIC, "C");
}

TEST(DocumentXml, ConcurrentCallsDoNotMeet) {
    const std::string xml = everyType();
    const IPtr<Document> shared = fromXml(xml);
    std::vector<std::jthread> threads;
    for (int i = 0; i < 4; ++i) {
        // Each thread holds its own reference to the shared document. The threads are declared
        // after the text and the document, so they are joined before either goes away.
        threads.emplace_back([&xml, shared] {
            EXPECT_EQ(describeObject(*penAndLine()), "DrawRecordingDTK [id=0, version=0, size=200,100]");
            EXPECT_EQ(toXml(*shared), xml);
            EXPECT_EQ(toXml(*fromXml(xml)), xml);
        });
    }
}

TEST(DescribeObject, ListsEveryFieldUnescaped) {
    const auto text = createObject<DrawString>();
    text->string = "a, <b]";
    text->color = 0xFFFF0000;
    // The comma, the "<" and the "]" inside the string stay as they are, so a description can't be
    // parsed back reliably.
    EXPECT_EQ(describeObject(*text),
              "DrawString [id=0, string=a, <b], rect=0,0,0,0, fontID=0, color=255,0,0,255, alignment=0]");
    EXPECT_EQ(describeObject(*createObject<DrawPath>()),
              "DrawPath [id=0, matrix=1,0,0,1,0,0, path=0, drawMode=0, useMatrix=false]");
    EXPECT_EQ(describeObject(*createObject<Bitmap>()), "Bitmap [id=0, resID=0, data=]");
    // An object built directly, not through createObject, has an empty description.
    EXPECT_EQ(describeObject(DrawLine()), "");
}

} // namespace
} // namespace Korvalune::Graphics::Recorder

/*
 * Checks what a recorder forwards, what it stores, and what it writes or hands over as draw data.
 * Tests draw on a recorder made by `recorderOn`, over either a CallLog, to see the calls that get
 * through, or a real canvas, to compare pixels. The result is then read as XML through `written`
 * or as a document through `dataOf` and `documentOf`. Two further tests take the model builder and
 * the fast line batches on their own.
 */
#include "graphics/recorder/device/RecordDevice.h"
#include "graphics/recorder/device/ModelContext.h"
#include "graphics/recorder/format/DocumentXml.h"
#include "graphics/recorder/storage/DrawData.h"
#include "tests/graphics/recorder/device/CallLog.h"
#include "tests/support/Canvas.h"
#include "tests/support/HostObjects.h"
#include "tests/support/Streams.h"

#include <gmock/gmock.h>

#include <cmath>

namespace Korvalune::Testing {
namespace {

using testing::ElementsAre;

// The search resumes one character after the start of the last match, so overlapping matches
// count: "aa" occurs twice in "aaa".
size_t occurrences(const std::string& text, const std::string& part) {
    size_t count = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
        ++count;
    return count;
}

class Recording : public testing::Test {
protected:
    // A null target is allowed. With recordOnly set, drawing is stored but not passed on to the
    // target.
    IPtr<IDrawRecorder> recorderOn(IDrawDevice* target, bool recordOnly = false) const {
        return RecordDevice::create(target, canvas.factory.get(), {64, 32}, recordOnly);
    }

    // Each call uses a new stream, so the text is one complete document even when a recorder is
    // written several times.
    std::string written(IDrawRecorder& recorder) const {
        const auto stream = makeOwned<HostStream>();
        EXPECT_EQ(recorder.write(stream.get(), codecs.get()), resultOk);
        return stream->bytes;
    }

    IPtr<IDrawDataPrivate> dataOf(IDrawRecorder& recorder) const {
        auto data = createDrawData();
        EXPECT_EQ(recorder.getDrawData(data.get(), codecs.get()), resultOk);
        return data;
    }

    // The reference points into the data's document, so use it within one statement, as with a
    // temporary from `dataOf`, or keep the data in a variable.
    static const Recorder::Document& documentOf(IDrawDataPrivate& data) { return *data.getDocument(); }

    OffscreenCanvas canvas{16, 16};
    IPtr<CallLog> log = makeOwned<CallLog>();
    IPtr<HostCodecContext> codecs = makeOwned<HostCodecContext>();
};

TEST_F(Recording, ForwardsRecordsOnlyOrRefusesWithoutATarget) {
    const auto alone = recorderOn(nullptr);
    // Without a target, calls are refused and leave no command behind.
    EXPECT_EQ(alone->drawLine({0, 0}, {1, 1}), resultNotInitialized);
    EXPECT_EQ(alone->createFastLines(4), nullptr);
    EXPECT_EQ(documentOf(*dataOf(*alone)).commands->count(), 0u);

    // The log makes no batches, and the recorder passes that null on rather than inventing a batch
    // of its own.
    EXPECT_EQ(recorderOn(log.get())->createFastLines(4), nullptr);
    const auto quiet = recorderOn(log.get(), true);
    EXPECT_EQ(quiet->drawRect({1, 2, 3, 4}, kFill), resultOk);
    double width = 0;
    // Questions still go to the target when drawing does not: 42 is the width that CallLog
    // answers.
    EXPECT_EQ(quiet->getStringWidth(nullptr, u"x", width), resultOk);
    EXPECT_EQ(width, 42);
    EXPECT_TRUE(log->calls.empty());

    log->answer = resultInvalidArgument;
    const auto loud = recorderOn(log.get());
    // The target's failure is returned to the caller, but the command is recorded all the same.
    EXPECT_EQ(loud->drawRect({1, 2, 3, 4}, kFill), resultInvalidArgument);
    EXPECT_THAT(log->calls, ElementsAre("drawRect 1,2,3,4,2"));
    EXPECT_EQ(documentOf(*dataOf(*loud)).commands->count(), 1u);
}

TEST_F(Recording, OffersOnlyWhatTheTargetOffers) {
    const auto recorder = recorderOn(log.get());
    void* found = nullptr;
    EXPECT_EQ(recorder->queryInterface(ITextDevice::iid, &found), resultNoInterface);
    EXPECT_EQ(recorder->queryInterface(IDrawDevice::iid, &found), resultNoInterface);
    EXPECT_EQ(recorder->queryInterface(IDrawDeviceMesh::iid, &found), resultNoInterface);
    EXPECT_TRUE(query<IDrawDeviceExt1>(recorder));
    EXPECT_EQ(query<IDrawDeviceExt2>(recorder)->drawBitmapExt2(nullptr, {}, {}, 1, 1), resultOk);
    // Meshes are refused before anything is recorded, as are null coordinates on a device that has them.
    EXPECT_EQ(static_cast<RecordDevice&>(*recorder).fillMesh(nullptr, 0), resultNotImplemented);
    const auto overQuartz = recorderOn(canvas.device.get());
    // Six vertices without coordinates are refused and not recorded. Zero vertices need none, so
    // that call succeeds and is the one command counted below.
    EXPECT_EQ(query<IDrawDeviceMesh>(overQuartz)->fillMesh(nullptr, 6), resultInvalidArgument);
    EXPECT_EQ(query<IDrawDeviceMesh>(overQuartz)->fillMesh(nullptr, 0), resultOk);
    EXPECT_EQ(documentOf(*dataOf(*overQuartz)).commands->count(), 1u);
    // Without a target even the base interface is refused, with the same result code as drawing.
    EXPECT_EQ(recorderOn(nullptr)->queryInterface(FUnknown::iid, &found), resultNotInitialized);
}

TEST_F(Recording, TakesTheFirstClipThatIsNotEmptyAsBounds) {
    const auto recorder = recorderOn(log.get(), true);
    // The first clip has no area, and its negative zero must not make it look set. The second is
    // taken as it is, although it reaches beyond the recorder's 64 by 32, and the third comes too
    // late.
    for (const VRect<double>& clip : {VRect<double>{-0.0, 0, 0, 0}, {10, 10, 100, 50}, {1, 2, 3, 4}})
        recorder->setClip(clip);
    EXPECT_EQ(dataOf(*recorder)->getBounds(), (VRect<double>{10, 10, 100, 50}));
}

TEST_F(Recording, NamesEachResourceOnceByIndex) {
    const auto recorder = recorderOn(log.get(), true);
    const auto first = canvas.bitmap({1, {kRed}});
    const auto second = canvas.bitmap({1, {kBlue}});
    for (IBitmap* bitmap : {first.get(), first.get(), second.get(), (IBitmap*)nullptr, first.get(), (IBitmap*)nullptr})
        recorder->drawBitmap(bitmap, {}, {}, 1);
    // dashCount limits which lengths matter: with a count of 1, the second lengths 7 and 9 are not
    // compared, so both styles share index 0. With a count of 0 the length 5 is ignored as well,
    // which makes `undashed` equal to the default style.
    const LineStyle dashed{.dashCount = 1, .dashLengths = {2, 7}};
    const LineStyle sameDash{.dashCount = 1, .dashLengths = {2, 9}};
    const LineStyle undashed{.dashLengths = {5}};
    const LineStyle otherLimit{.miterLimit = 4};
    // NaN is not equal to itself, so each use of this style gets an entry of its own, 3 and 4.
    const LineStyle notANumber{.dashOffset = std::nan("")};
    for (const LineStyle& style : {dashed, sameDash, LineStyle{}, undashed, otherLimit, notANumber, notANumber})
        recorder->setLineStyle(style);

    const auto data = dataOf(*recorder);
    std::vector<uint64> bitmapIds, styleIds;
    for (const auto& command : documentOf(*data).commands->items()) {
        if (const auto* draw = dynamic_cast<const Recorder::DrawBitmap*>(command.get()))
            bitmapIds.push_back(draw->bitmapID);
        if (const auto* set = dynamic_cast<const Recorder::SetLineStyle*>(command.get()))
            styleIds.push_back(set->styleID);
    }
    // Null is a resource like the others: it gets index 2 at its first use and keeps it at the
    // next.
    EXPECT_THAT(bitmapIds, ElementsAre(0, 0, 1, 2, 0, 2));
    EXPECT_THAT(styleIds, ElementsAre(0, 0, 1, 1, 2, 3, 4));
    EXPECT_THAT(data->getBitmaps(), ElementsAre(first, second, nullptr));
    EXPECT_EQ(documentOf(*data).lineStyles->count(), 5u);
}

// Writing or handing over a recording leaves the recorder's lists as they are, so resources used before and after
// keep their indices, and a second write lists each once.
TEST_F(Recording, KeepsIndicesAcrossWritesAndDrawData) {
    const auto recorder = recorderOn(canvas.device.get());
    const auto red = canvas.bitmap({1, {kRed}});
    const auto blue = canvas.bitmap({1, {kBlue}});
    recorder->drawBitmap(red.get(), {0, 0, 1, 1}, {0, 0}, 1);
    // Taken while recording goes on, to show below that early and late draw data refer to the same
    // document.
    const auto early = dataOf(*recorder);
    recorder->drawBitmap(blue.get(), {0, 0, 1, 1}, {1, 0}, 1);
    written(*recorder);
    recorder->setLineStyle({});
    // Uses the first bitmap again after a write. Had writing reset the lists, this would get a new
    // index and a second entry.
    recorder->drawBitmap(red.get(), {0, 0, 1, 1}, {2, 0}, 1);
    const std::string xml = written(*recorder);
    EXPECT_EQ(occurrences(xml, "<Bitmap "), 2u);
    EXPECT_EQ(occurrences(xml, "<LineStyleDesc"), 1u);
    EXPECT_EQ(written(*recorder), xml);

    const auto late = dataOf(*recorder);
    EXPECT_THAT(late->getBitmaps(), ElementsAre(red, blue));
    EXPECT_EQ(early->getDocument(), late->getDocument());
    const auto loaded = adopt(static_cast<IDrawData*>(canvas.factory->getDrawRecorderFactory()->loadDrawData(
        makeOwned<HostStream>(xml).get(), canvas.factory.get(), codecs.get())));
    const OffscreenCanvas replay{16, 16};
    adopt(canvas.factory->getDrawRecorderFactory()->createPlayer())->play(replay.device.get(), loaded.get(), ~0u, 0);
    EXPECT_TRUE(replay.picture() == canvas.picture());
    // The pixel drawn after the write shows that the index still led to the red bitmap.
    EXPECT_EQ(canvas.picture().at(2, 0), kRed);
}

TEST_F(Recording, AnswersFalseWhenTheStreamRunsFullAndCanWriteAgain) {
    const auto recorder = recorderOn(canvas.device.get());
    recorder->drawBitmap(canvas.bitmap({1, {kRed}}).get(), {0, 0, 1, 1}, {0, 0}, 1);
    const auto full = makeOwned<HostStream>();
    // The stream takes 100 bytes and no more. What fits must be the exact beginning of the full
    // text, and the cut must not spoil the next write.
    full->capacity = 100;
    EXPECT_EQ(recorder->write(full.get(), codecs.get()), resultFalse);
    const std::string whole = written(*recorder);
    EXPECT_GT(whole.size(), 100u);
    EXPECT_EQ(full->bytes, whole.substr(0, 100));
    EXPECT_EQ(occurrences(whole, "<Bitmap "), 1u);
}

TEST_F(Recording, RefusesToWriteWithoutAPngCodec) {
    class NoCodecs : public Implements<Directly<ICodecContext>> {
    public:
        // Fails to make any codec, the PNG one included, and sets the output to null as a caller
        // of such a method expects.
        ResultCode createInstance(const UidBytes&, void** object) override {
            *object = nullptr;
            return resultFalse;
        }
    };
    const auto recorder = recorderOn(log.get());
    const auto stream = makeOwned<HostStream>();
    EXPECT_EQ(recorder->write(stream.get(), makeOwned<NoCodecs>().get()), resultInvalidArgument);
    EXPECT_EQ(recorder->write(stream.get(), nullptr), resultInvalidArgument);
    // A valid object that is no codec context is refused like null.
    EXPECT_EQ(recorder->write(stream.get(), static_cast<IDrawDevice*>(log.get())), resultInvalidArgument);
    EXPECT_EQ(recorder->getDrawData(createDrawData().get(), static_cast<IDrawDevice*>(log.get())),
              resultInvalidArgument);
    // A recorder can be created without a graphics factory, but it cannot write.
    EXPECT_EQ(RecordDevice::create(log.get(), nullptr, {}, false)->write(stream.get(), codecs.get()),
              resultInvalidArgument);
    EXPECT_EQ(recorder->getDrawData(nullptr, codecs.get()), resultInvalidArgument);
    // The refusals come before the first byte is written.
    EXPECT_TRUE(stream->bytes.empty());
}

TEST_F(Recording, ReadsResourcesWhenWrittenAndKeepsThePlaceOfUnreadableOnes) {
    // A path of the host's, which cannot be read back.
    class HostPath : public Implements<Directly<IGraphicsPath>> {
    public:
        IGraphicsPathAccessor* createAccessor() override { return nullptr; }
        ResultCode getBounds(VRect<double>&) override { return resultFalse; }
        IGraphicsPath* createTransformed(const VTransform<double>&) override { return nullptr; }
    };
    const auto recorder = recorderOn(canvas.device.get());
    const auto lines = adopt(recorder->createFastLines(4));
    lines->addLine({0, 0}, {1, 1});
    recorder->drawFastLines(lines.get());
    // Added after the batch was drawn, yet the recording holds both lines, because the batch is
    // read when the recording is written.
    lines->addLine({2, 2}, {3, 3});
    recorder->drawPath(makeOwned<HostPath>().get(), kFill, nullptr);
    recorder->drawPath(canvas.path({{1, 1, 2, 2}}).get(), kFill, nullptr);
    const std::string xml = written(*recorder);
    EXPECT_EQ(occurrences(xml, "<FastLine "), 2u);
    // The unreadable path keeps index 0 as an empty element, so the path behind it is still
    // written with index 1.
    EXPECT_NE(xml.find("<GraphicsPath />\n\t\t<GraphicsPath resID=\"1\">"), std::string::npos) << xml;
}

TEST(ModelContext, LeavesOutSegmentsBeforeAnyFigure) {
    class Scrawl : public Implements<Directly<IGraphicsPath, IGraphicsPathIterator>> {
    public:
        IGraphicsPathAccessor* createAccessor() override { return nullptr; }
        ResultCode getBounds(VRect<double>&) override { return resultFalse; }
        IGraphicsPath* createTransformed(const VTransform<double>&) override { return nullptr; }
        ResultCode iterate(IGraphicsPathAccessor* accessor) override {
            // These two calls come before any beginFigure, so there is no figure to take them.
            accessor->addLine({1, 1});
            accessor->closeFigure(1);
            accessor->beginFigure({2, 2}, 0);
            accessor->addQuadBezier({3, 3}, {4, 4});
            return resultOk;
        }
    };
    auto model = Recorder::ModelContext::create();
    model.addGraphicsPath(0, makeOwned<Scrawl>().get());
    const auto& figures = model.getDocument()->graphicsPaths->items().at(0)->figures;
    ASSERT_EQ(figures.size(), 1u);
    // The early closeFigure must not carry over to the figure begun after it.
    EXPECT_FALSE(figures[0]->closed);
    ASSERT_EQ(figures[0]->lines.size(), 1u);
    // A quadratic curve uses two points, its control point and its end.
    EXPECT_EQ(figures[0]->lines[0]->pointsUsed, 2u);
    EXPECT_EQ(figures[0]->lines[0]->parent, figures[0].get());
}

TEST(FastBatchInterlayer, CopiesWhatTheBatchTookAndPassesOtherQuestionsOn) {
    const OffscreenCanvas canvas{4, 4};
    const auto recorder = RecordDevice::create(canvas.device.get(), nullptr, {}, false);
    const auto lines = adopt(recorder->createFastLines(3));
    int accepted = 0;
    // Offers five lines to a batch made for three and counts those it takes. The exact limit is
    // left to the target, so the test demands no more than that some line is refused.
    for (int i = 0; i < 5; ++i)
        accepted += lines->addLine({0, double(i)}, {1, double(i)}) == resultOk;
    class Count : public Implements<Directly<IFastLinesAccessor>> {
    public:
        // The comma operator counts the line first and then yields the result.
        ResultCode line(const VPoint<double>&, const VPoint<double>&) override { return ++count, resultOk; }
        int count = 0;
    };
    const auto counter = makeOwned<Count>();
    EXPECT_EQ(query<IFastLinesIterator>(lines)->iterate(counter.get()), resultOk);
    // Iterating must give just the lines that the target's batch took, or a replay would show
    // lines that were not drawn.
    EXPECT_EQ(counter->count, accepted);
    EXPECT_LT(accepted, 5);
    EXPECT_EQ(query<IFastLinesIterator>(lines)->iterate(nullptr), resultInvalidArgument);
    EXPECT_FALSE(query<IDrawDevice>(lines));
    EXPECT_EQ(recorder->drawFastLines(lines.get()), resultOk);
}

} // namespace
} // namespace Korvalune::Testing

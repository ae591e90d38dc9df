/*
 * Loads small XML recordings and checks what the player makes of them on a target. Most tests
 * build their text with `recording`, turn it into draw data with `load`, and let `played` run it
 * on a fresh CallLog whose lines are compared exactly. Tests that depend on pixels or on a real
 * state stack play onto an OffscreenCanvas instead. Others look straight into the loaded data, at
 * its commands and its lists of fonts, bitmaps, gradients and paths, or send a recorder's output
 * through a stream and back.
 */
#include "graphics/UpwardCalls.h"
#include "graphics/recorder/device/RecordDevice.h"
#include "graphics/recorder/storage/DrawData.h"
#include "tests/graphics/recorder/device/CallLog.h"
#include "tests/support/Canvas.h"
#include "tests/support/HostObjects.h"
#include "tests/support/Streams.h"

#include <gmock/gmock.h>

#include <filesystem>
#include <fstream>

namespace Korvalune::Testing {
namespace {

using testing::ElementsAre;

constexpr const char* kHead = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";

/// A recording whose root holds the given text.
std::string recording(const std::string& inside, const std::string& size = "50,40") {
    // kHead is a plain pointer, so the literal after it has to become a std::string before + can
    // join the two.
    return kHead + std::string("<DrawRecordingDTK size=\"") + size + "\">" + inside + "</DrawRecordingDTK>";
}

/// Writes down what a path hands to its accessor.
class PathElements : public Implements<Directly<IGraphicsPathAccessor>> {
public:
    ResultCode beginFigure(const VPoint<double>& start, uint32) override { return note("begin", start); }
    // The end of a figure carries no point, so a closed figure reads "close 0,0" and an open one
    // "end 0,0".
    ResultCode closeFigure(int32 closed) override { return note(closed ? "close" : "end", {}); }
    ResultCode addLine(const VPoint<double>& to) override { return note("line", to); }
    // Control points are dropped; the end point alone is noted, here and for quadratic curves.
    ResultCode addBezier(const VPoint<double>&, const VPoint<double>&, const VPoint<double>& to) override {
        return note("cubic", to);
    }
    ResultCode addQuadBezier(const VPoint<double>&, const VPoint<double>& to) override { return note("quad", to); }
    ResultCode addArc(const VRect<double>&, double, double) override { return note("arc", {}); }
    ResultCode addPath(IGraphicsPath*, const VTransform<double>*) override { return note("path", {}); }
    // Coordinates are cut to whole numbers, so 1.9 would read as 1. Paths compared this way should
    // use whole coordinates.
    ResultCode note(const char* name, const VPoint<double>& point) {
        seen.push_back(name + std::string(" ") + std::to_string(int(point.x)) + "," + std::to_string(int(point.y)));
        return resultOk;
    }
    std::vector<std::string> seen;
};

/// What iterating the path hands out.
std::vector<std::string> elementsOf(const IPtr<IGraphicsPath>& path) {
    // The path has to offer IGraphicsPathIterator, as the query's result is used at once. A path
    // without figures gives an empty list.
    const auto elements = makeOwned<PathElements>();
    query<IGraphicsPathIterator>(path)->iterate(elements.get());
    return elements->seen;
}

// Holds what loading and playing need. A test may change `transform` before it calls `played`.
class Playing : public testing::Test {
protected:
    // The result is null when the text is refused, so tests check it before they use it. The
    // stream is a temporary that lasts until loadDrawData returns.
    IPtr<IDrawData> load(const std::string& xml) const {
        return adopt(recorders->loadDrawData(makeOwned<HostStream>(xml).get(), factory.get(), codecs.get()));
    }

    // Loads the text anew and starts with an empty log each time, so several calls within one test
    // do not influence each other.
    std::vector<std::string> played(const std::string& xml, uint32 maxCommands = IDrawPlayer::kAllCommands,
                                    uint32 flags = 0) const {
        const auto data = load(xml);
        EXPECT_TRUE(data);
        const auto log = makeOwned<CallLog>();
        // Has to be set before playing, since the log reports this matrix whenever it is asked for
        // the current transform.
        log->transform = transform;
        EXPECT_EQ(player->play(log.get(), data.get(), maxCommands, flags), resultOk);
        return log->calls;
    }

    // The order of these members matters, because they are initialised from top to bottom: the
    // recorder factory comes from the graphics factory, and the player from the recorder factory.
    IPtr<IFactory2> factory = adopt(createGraphicsFactory("default"));
    IDrawRecorderFactory* recorders = factory->getDrawRecorderFactory();
    IPtr<IDrawPlayer> player = adopt(recorders->createPlayer());
    IPtr<HostCodecContext> codecs = makeOwned<HostCodecContext>();
    VTransform<double> transform{1, 0, 0, 1, 0, 0};
};

TEST_F(Playing, StopsAfterSoManyCommandsAndRestoresWhatItSaved) {
    // Mode 260 is 256 + 4 and reaches the device as 4.
    const std::string xml = recording("<CommandList><SaveGlobalState /><SaveGlobalState /><FillMesh />"
                                      "<RestoreGlobalState /><DrawRect mode=\"260\" /></CommandList>");
    // Two saves against one restore leave one state open, so the player adds a restore at the end.
    // Stopped after three commands, it has played both saves and no restore, and adds two.
    EXPECT_THAT(played(xml), ElementsAre("save", "save", "restore", "drawRect 0,0,0,0,4", "restore"));
    // The mesh, which the device cannot draw, counts as played.
    EXPECT_THAT(played(xml, 3), ElementsAre("save", "save", "restore", "restore"));
    // With a limit of zero nothing is saved either, so no restore follows.
    EXPECT_THAT(played(xml, 0), ElementsAre());
    // A restore with no save of the recording's own to match would pop the host's state.
    EXPECT_THAT(played(recording("<CommandList><RestoreGlobalState /><SaveGlobalState /><RestoreGlobalState />"
                                 "<RestoreGlobalState /></CommandList>")),
                ElementsAre("save", "restore"));
}

TEST_F(Playing, LeavesTheHostsSavedStatesAlone) {
    const OffscreenCanvas canvas{8, 8, factory};
    // This is the state that an unmatched restore in the recording could pop by mistake.
    ASSERT_EQ(canvas->saveGlobalState(), resultOk);
    const auto data = load(recording("<CommandList><RestoreGlobalState /><SetClip rect=\"0,0,1,1\" />"
                                     "<RestoreGlobalState /></CommandList>"));
    EXPECT_EQ(player->play(canvas.device.get(), data.get(), IDrawPlayer::kAllCommands, 0), resultOk);
    // The host's restore must still find its state. It also undoes the 1 by 1 clip that the
    // recording set, which is why the fill below can ink the full 8 by 8.
    EXPECT_EQ(canvas->restoreGlobalState(), resultOk);
    canvas.fill({0, 0, 8, 8}, kRed);
    EXPECT_EQ(canvas.picture().inkedBounds(), (VRect<double>{0, 0, 8, 8}));
}

TEST_F(Playing, SkipsCommandsWhoseResourcesAreMissing) {
    // An index that is left out means entry 0. There are two paths, so indices 2 and
    // 18446744073709551615, the largest 64-bit number, lie outside the list and their commands are
    // dropped. The first DrawPath has a matrix but no useMatrix, so the matrix is not passed on.
    const std::string xml = recording(
        "<BitmapList><Bitmap data=\"bm90IGFuIGltYWdl\" /></BitmapList>"
        "<GraphicsPathList><GraphicsPath><Figure><GraphicsPathLine to=\"1,1\" pointsUsed=\"1\" /></Figure>"
        "</GraphicsPath><GraphicsPath /></GraphicsPathList>"
        "<CommandList><DrawPath matrix=\"2,0,0,2,0,0\" drawMode=\"2\" /><DrawPath path=\"1\" useMatrix=\"true\" />"
        "<DrawPath path=\"2\" /><DrawPath path=\"18446744073709551615\" /><DrawBitmap /><DrawBitmap bitmapID=\"1\" />"
        "<SetLineStyle /><DrawFastLines linesID=\"3\" /><SetClippingMask /><Command /></CommandList>");
    // A resource that is listed but cannot be used differs from an index without an entry: path 1
    // and bitmap 0 have a place in their lists, so their commands are played with null.
    EXPECT_THAT(played(xml),
                ElementsAre("drawPath path 2", "drawPath null 0 matrix", "drawBitmap null", "mask null path"));
}

// A number that is a word, such as the words for infinity and NaN, is no number, so a recording cannot make one.
TEST_F(Playing, ReadsNumbersThatStartWithAWordAsZero) {
    // The last width shows the other side of the rule: a number is read as far as it goes,
    // exponent included, and the trailing "x" is ignored, which gives -25.
    const std::string xml = recording("<CommandList><SetPenWidth width=\"nan\" /><SetPenWidth width=\"-inf\" />"
                                      "<SetPenWidth width=\" Infinity\" /><SetPenWidth width=\"NaN(1)\" />"
                                      "<SetPenWidth width=\"-2.5e1x\" /></CommandList>");
    EXPECT_THAT(played(xml),
                ElementsAre("setPenWidth 0", "setPenWidth 0", "setPenWidth 0", "setPenWidth 0", "setPenWidth -25"));
}

TEST_F(Playing, DrawsTheClipsInDeviceSpaceOverTheDrawing) {
    // Scales by 2 and moves 10 to the right, so the clip 1,2,3,4 lands at x = 2*1+10 = 12 and y =
    // 2*2 = 4, with size 6 by 8. The concatenated matrix is the inverse, 0.5 and -5, which cancels
    // this transform so that the rectangle can be given in device space.
    transform = {2, 0, 0, 2, 10, 0};
    const std::string xml = recording("<CommandList><SetClip rect=\"1,2,3,4\" /></CommandList>");
    EXPECT_THAT(played(xml, IDrawPlayer::kAllCommands, IDrawPlayer::kShowClips),
                ElementsAre("setClip 1,2,3,4", "save", "setClip 0,0,50,40", "setPenColor", "setBrushColor",
                            "setPenWidth 1", "antialiased 0", "concat 0.5,-0,-0,0.5,-5,0", "drawRect 12,4,6,8,3",
                            "restore"));
    // A matrix of zeros has no inverse, so the identity is concatenated instead. Entry 7 is the
    // concat line, the eighth of the sequence above.
    transform = {0, 0, 0, 0, 0, 0};
    EXPECT_THAT(played(xml, IDrawPlayer::kAllCommands, IDrawPlayer::kShowClips).at(7), "concat 1,0,0,1,0,0");
    // Without a clip there is nothing to show, and even the save and restore around the overlay
    // are left out.
    EXPECT_THAT(played(recording("<CommandList />"), IDrawPlayer::kAllCommands, IDrawPlayer::kShowClips),
                ElementsAre());
}

TEST_F(Playing, RefusesWhatIsNotADrawDataOfItsOwn) {
    // Implements the public interface in full, yet has no document behind it that the player could
    // read, so it is turned away like a null pointer.
    class HostData : public Implements<Directly<IDrawData>> {
    public:
        IString* getCommandDescription(uint32) override { return nullptr; }
        uint32 getCommandCount() override { return 0; }
        VSize<double> getSize() override { return {}; }
        VRect<double> getBounds() override { return {}; }
        bool removeCommand(uint32) override { return false; }
    };
    const auto log = makeOwned<CallLog>();
    EXPECT_EQ(player->play(log.get(), makeOwned<HostData>().get(), 1, 0), resultInvalidArgument);
    EXPECT_EQ(player->play(log.get(), nullptr, 1, 0), resultInvalidArgument);
    // Empty draw data of the library's own is valid: playing it succeeds, and asking for a command
    // it does not have gives null or false.
    const auto empty = adopt(recorders->createDrawData());
    EXPECT_EQ(player->play(nullptr, empty.get(), 1, 0), resultInvalidArgument);
    EXPECT_EQ(player->play(log.get(), empty.get(), 1, 0), resultOk);
    EXPECT_EQ(empty->getCommandCount(), 0u);
    EXPECT_EQ(empty->getCommandDescription(0), nullptr);
    EXPECT_EQ(empty->getSize(), (VSize<double>{}));
    EXPECT_FALSE(empty->removeCommand(0));
}

TEST_F(Playing, PlaysOntoTheRecorderOfItsOwnDocument) {
    // The draw data shares the recorder's document instead of copying it, so playing onto this
    // recorder appends to the very list that is being played.
    const auto recorder = adopt(recorders->createRecorder(makeOwned<CallLog>().get(), factory.get(), {}, false));
    recorder->drawLine({1, 2}, {3, 4});
    const auto data = adopt(recorders->createDrawData());
    ASSERT_EQ(recorder->getDrawData(data.get(), codecs.get()), resultOk);
    EXPECT_EQ(player->play(recorder.get(), data.get(), IDrawPlayer::kAllCommands, 0), resultOk);
    // One line was drawn and one was added by playing it. Commands appended during playback are
    // not played in turn; otherwise each would add another and playing would not end.
    EXPECT_EQ(data->getCommandCount(), 2u);
}

TEST_F(Playing, DescribesAndRemovesCommands) {
    const auto data = load(recording("<CommandList><DrawLine end=\"1,2\" /><SetPenWidth width=\"2\" />"
                                     "<DrawString string=\"\xC3\xA9\" /></CommandList>"));
    ASSERT_EQ(data->getCommandCount(), 3u);
    // The later commands move down by one: SetPenWidth becomes 0 and DrawString 1, so index 2 no
    // longer exists.
    EXPECT_TRUE(data->removeCommand(0));
    EXPECT_FALSE(data->removeCommand(2));
    EXPECT_STREQ(adopt(data->getCommandDescription(0))->getText8(), "SetPenWidth [id=0, width=2]");
    // The string object is a temporary that lasts until the end of the statement, so its text is
    // copied into a std::u16string, which also makes the comparison go by content. The 20
    // characters end inside the next attribute's name.
    EXPECT_EQ(std::u16string(adopt(data->getCommandDescription(1))->getText16()).substr(0, 20),
              u"DrawString [id=0, st");
    // The two UTF-8 bytes in the recording must come back as the single UTF-16 unit U+00E9.
    EXPECT_NE(std::u16string(adopt(data->getCommandDescription(1))->getText16()).find(u"string=\u00e9,"),
              std::u16string::npos);
    EXPECT_EQ(data->getCommandDescription(2), nullptr);
    EXPECT_EQ(data->getSize(), (VSize<double>{50, 40}));
    EXPECT_EQ(data->getBounds(), (VRect<double>{}));
}

TEST_F(Playing, LoadsOnlyDocumentsAndKeepsThePlaceOfEveryResource) {
    // Refused in turn are another root element, a root that is not closed, and a well-formed
    // recording loaded without codecs.
    EXPECT_FALSE(load(kHead + std::string("<CommandList />")));
    EXPECT_FALSE(load("<DrawRecordingDTK>"));
    EXPECT_FALSE(adopt(recorders->loadDrawData(makeOwned<HostStream>(recording("")).get(), factory.get(), nullptr)));

    // Each list mixes usable and unusable entries. An unusable one must stay as null, because
    // commands name resources by position and dropping it would shift those behind it.
    const std::string xml = recording(
        "<FontList><Font name=\"DejaVu Sans\" height=\"9\" /><Font /><Font name=\"No Such Family\" height=\"9\" />"
        "</FontList><BitmapList><Bitmap /><Bitmap data=\"bad\" /></BitmapList><GraphicsPathList><GraphicsPath><Figure "
        "startPoint=\"1,2\" closed=\"true\"><GraphicsPathLine pointsUsed=\"0\" /><GraphicsPathLine to=\"5,6\" "
        "pointsUsed=\"1\" /><GraphicsPathLine pointsUsed=\"4\" /></Figure></GraphicsPath></GraphicsPathList>"
        "<GradientList><Gradient><ColorStop />"
        "</Gradient><Gradient><ColorStop /><ColorStop pos=\"1\" /></Gradient></GradientList>");
    // The lists are reached through the private interface, which the library's own draw data
    // answers to.
    const auto data = query<IDrawDataPrivate>(load(xml));
    ASSERT_TRUE(data);
    ASSERT_EQ(data->getFonts().size(), 3u);
    EXPECT_TRUE(data->getFonts()[0]);
    EXPECT_FALSE(data->getFonts()[1]);
    // What an unknown family yields depends on the fonts of the machine: there is a font for it
    // exactly when Arial can be found, so the two are compared.
    EXPECT_EQ(data->getFonts()[2] != nullptr, factory->getFontCollection()->findFamily(u"Arial") != nullptr);
    EXPECT_THAT(data->getBitmaps(), ElementsAre(nullptr, nullptr));
    ASSERT_EQ(data->getGradients().size(), 2u);
    // A single colour stop does not make a gradient; two do.
    EXPECT_FALSE(data->getGradients()[0]);
    EXPECT_TRUE(data->getGradients()[1]);
    // Segments of no known kind are left out; the figure is still begun and closed.
    ASSERT_EQ(data->getPaths().size(), 1u);
    // Of the three segments, pointsUsed 1 is the line that stays, while 0 and 4 are dropped.
    EXPECT_THAT(elementsOf(data->getPaths()[0]), ElementsAre("begin 1,2", "line 5,6", "close 0,0"));
    // The lists that the recording lacks are empty; it has no commands to play.
    EXPECT_EQ(data->getCommandCount(), 0u);
    EXPECT_EQ(player->play(makeOwned<CallLog>().get(), data.get(), IDrawPlayer::kAllCommands, 0), resultOk);
}

// A path without figures clips everything away, and no path leaves the mask to the bitmap alone: the two must stay
// apart through a written recording.
TEST_F(Playing, KeepsEmptyPathsApartFromNullOnesThroughAFile) {
    // Run once on a canvas and once on a recorder, so both get the same calls. The restore removes
    // the first mask before the second is set.
    const auto draw = [&](IDrawDevice& device) {
        const auto masks = query<IDrawDeviceExt1>(&device);
        const auto empty = adopt(factory->createGraphicsPath());
        device.setBrushColor(kRed);
        device.saveGlobalState();
        masks->setClippingMask(nullptr, {0, 0, 8, 8}, empty.get(), false);
        device.drawRect({0, 0, 8, 8}, kFill);
        device.restoreGlobalState();
        masks->setClippingMask(nullptr, {0, 0, 8, 8}, nullptr, false);
        device.drawRect({0, 4, 8, 4}, kFill);
    };
    const OffscreenCanvas direct{8, 8, factory};
    draw(*direct.device);
    // The first rectangle is masked away and the second inks the lower half. If the empty path
    // counted as no path, all 8 by 8 would be inked.
    ASSERT_EQ(direct.picture().inkedBounds(), (VRect<double>{0, 4, 8, 4}));

    // The recorder offers just what its target offers, and CallLog has the extension that `draw`
    // queries for its masks.
    const auto recorder = adopt(recorders->createRecorder(makeOwned<CallLog>().get(), factory.get(), {8, 8}, true));
    draw(*recorder);
    const auto stream = makeOwned<HostStream>();
    ASSERT_EQ(recorder->write(stream.get(), codecs.get()), resultOk);
    const auto data = query<IDrawDataPrivate>(load(stream->bytes));
    ASSERT_TRUE(data);
    // Paths are listed in order of first use: the empty one at 0, the null one at 1.
    ASSERT_EQ(data->getPaths().size(), 2u);
    EXPECT_FALSE(data->getPaths()[1]);
    ASSERT_TRUE(data->getPaths()[0]);
    EXPECT_THAT(elementsOf(data->getPaths()[0]), ElementsAre());
    const OffscreenCanvas replayed{8, 8, factory};
    EXPECT_EQ(player->play(replayed.device.get(), data.get(), IDrawPlayer::kAllCommands, 0), resultOk);
    EXPECT_EQ(replayed.picture(), direct.picture());
}

// The fuzzer starts from these, so they must stay recordings that load and play.
TEST_F(Playing, LoadsTheFuzzersSamples) {
    int samples = 0;
    for (const auto& file :
         std::filesystem::directory_iterator(KORVALUNE_TEST_DIR "/../../../../fuzz/recording/samples")) {
        SCOPED_TRACE(file.path().string());
        std::ifstream in(file.path());
        // The pair of iterators fills the std::string parameter with the whole file.
        const auto data = load({std::istreambuf_iterator(in), {}});
        ASSERT_TRUE(data);
        EXPECT_GT(data->getCommandCount(), 10u);
        const OffscreenCanvas canvas{48, 48};
        EXPECT_EQ(player->play(canvas.device.get(), data.get(), IDrawPlayer::kAllCommands, 0), resultOk);
        EXPECT_NE(canvas.picture().inkedBounds(), (VRect<double>{}));
        ++samples;
    }
    // An empty directory would let the loop pass without checking anything, hence the least number
    // of samples.
    EXPECT_GE(samples, 2);
}

} // namespace
} // namespace Korvalune::Testing

/*
 * Feeds corrupt recordings through the whole chain of loading, playing and describing, and checks
 * that each step returns normally. The fixture's survive does this for one XML text. One test
 * writes its bad texts by hand, each aimed at certain numbers, counts or indices; the other
 * records a full scene, saves it and spoils the saved text at random. A text that does not load is
 * an acceptable outcome for the random ones, within a limit.
 */
#include "graphics/IDrawRecorder.h"
#include "graphics/recorder/storage/Base64.h"
#include "tests/support/Canvas.h"
#include "tests/support/EveryCommand.h"
#include "tests/support/HostObjects.h"
#include "tests/support/Streams.h"

#include <gtest/gtest.h>

#include <random>
#include <zlib.h>

namespace Korvalune::Testing {
namespace {

/// The base64 of a PNG file that has only a header, for an image of the given size.
std::string pngHeaderOnly(uint32 width, uint32 height) {
    std::string file("\x89PNG\r\n\x1A\n", 8);
    // PNG stores its numbers with the highest byte first, so 13 is written as three zero bytes and
    // then 0x0D.
    const auto put32 = [](std::string& to, uint32 value) {
        for (int shift = 24; shift >= 0; shift -= 8)
            to += static_cast<char>(value >> shift);
    };
    std::string chunk = "IHDR";
    put32(chunk, width);
    put32(chunk, height);
    // The explicit length is needed because the bytes include zeros, at which a string built from
    // a plain literal would end.
    chunk += std::string("\x08\x06\x00\x00\x00", 5);
    // The length counts the chunk's data alone, 4 + 4 + 5 bytes, without the four letters of its
    // type. The checksum below covers type and data but not the length, which is why the chunk is
    // built apart from the file.
    put32(file, 13);
    file += chunk;
    put32(file, static_cast<uint32>(crc32(0, reinterpret_cast<const Bytef*>(chunk.data()), chunk.size())));
    return base64Encode(file);
}

class BadRecording : public testing::Test {
protected:
    /// Loads and plays the text on a small device; what it draws does not matter, only that it returns. Answers
    /// whether the text loaded.
    bool survive(const std::string& xml) const {
        // A null result means the text was refused, which is not a failure here; the caller
        // decides whether the text had to load.
        const auto data = adopt(recorders->loadDrawData(makeOwned<HostStream>(xml).get(), factory.get(), codecs.get()));
        if (!data)
            return false;
        const OffscreenCanvas canvas{24, 24};
        // Playing must report success even when single commands make no sense, since the texts
        // that load are full of such commands.
        EXPECT_EQ(player->play(canvas.device.get(), data.get(), IDrawPlayer::kAllCommands, IDrawPlayer::kShowClips),
                  resultOk);
        // Describing a command reads its values by another way than playing does, so each one is
        // asked for and released at once.
        for (uint32 i = 0; i < data->getCommandCount(); ++i)
            adopt(data->getCommandDescription(i));
        return true;
    }

    // Wraps the fragments in the outer elements, with the resource lists ahead of the commands
    // that refer to them by index. The default size matches the canvas in survive.
    static std::string recording(const std::string& lists, const std::string& commands,
                                 const std::string& size = "24,24") {
        return "<DrawRecordingDTK size=\"" + size + "\">" + lists + "<CommandList>" + commands +
               "</CommandList></DrawRecordingDTK>";
    }

    // The order of these members matters, as they are initialised from top to bottom: the recorder
    // factory comes from the graphics factory, and the player from the recorder factory.
    IPtr<IFactory2> factory = adopt(createGraphicsFactory("default"));
    IDrawRecorderFactory* recorders = factory->getDrawRecorderFactory();
    IPtr<IDrawPlayer> player = adopt(recorders->createPlayer());
    IPtr<HostCodecContext> codecs = makeOwned<HostCodecContext>();
};

TEST_F(BadRecording, PlaysCorruptNumbersCountsAndIndices) {
    // The first image claims 100000 by 100000 pixels, which at 4 bytes each would take 40 billion
    // bytes, with no pixel data behind it. The second has no width.
    const std::string bitmaps = "<BitmapList><Bitmap data=\"" + pngHeaderOnly(100000, 100000) + "\" /><Bitmap data=\"" +
                                pngHeaderOnly(0, 1) + "\" /><Bitmap data=\"iVBORw0KGgo=\" /></BitmapList>";
    const std::string path = "<GraphicsPathList><GraphicsPath><Figure startPoint=\"nan,1\"><GraphicsPathLine "
                             "to=\"1e308,-1e308\" control1=\"inf,0\" pointsUsed=\"3\" /></Figure></GraphicsPath>"
                             "</GraphicsPathList>";
    const std::string lines = "<FastLinesList><FastLines><FastLine start=\"nan,0\" end=\"1e300,1\" /></FastLines>"
                              "</FastLinesList>";
    // The first style claims far more dashes than it lists, all of length zero. With the second, a
    // line some 20 units long would need about 1e301 dashes, so walking along it dash by dash
    // would not end.
    const std::string styles = "<LineStyleList><LineStyleDesc style=\"dashCount=4294967295;dashLengths=0,0\" />"
                               "<LineStyleDesc style=\"dashCount=2;dashLengths=1e-300,1e-300\" /></LineStyleList>";
    // Many commands leave out attributes, so defaults and index 0 are exercised together with the
    // extreme values. The last case restores once more than it saves.
    const std::string cases[] = {
        recording("", "<DrawRect rect=\"nan,inf,-inf,1\" mode=\"-1\" /><DrawEllipse rect=\"0,0,1e308,1e308\" />"),
        recording("", "<SetPenWidth width=\"1e300\" /><DrawLine end=\"1e300,1e300\" /><SetPenWidth width=\"nan\" />"
                      "<DrawLine end=\"5,5\" />"),
        recording("", "<ConcatTransformMatrix matrix=\"0,0,0,0,0,0\" /><DrawRect rect=\"1,1,5,5\" mode=\"3\" />"
                      "<SetClip rect=\"1,1,2,2\" /><ConcatTransformMatrix matrix=\"1e308,0,0,1e308,nan,0\" />"),
        recording("", "<SetClip rect=\"1,1,2,2\" />", "1e308,1e308"),
        recording("", "<FillMesh coordinates=\"1,2,3,4,5,6,7\" /><FillMesh coordinates=\"nan,0,1e30,0,0,1e30\" />"),
        recording(bitmaps, "<DrawBitmap bitmapID=\"0\" sourceRect=\"0,0,1e9,1e9\" /><DrawBitmapExt2 bitmapID=\"1\" "
                           "scaleFactor=\"1e-300\" /><FillRectWithBitmap bitmapID=\"2\" destRect=\"0,0,24,24\" />"),
        recording(path, "<DrawPath drawMode=\"3\" /><DrawLinearGradient /><SetClippingMask target=\"nan,0,1,1\" />"),
        recording(lines + styles, "<DrawFastLines /><SetLineStyle /><DrawLine end=\"9,9\" /><SetLineStyle "
                                  "styleID=\"1\" /><DrawLine end=\"20,20\" />"),
        recording("<FontList><Font name=\"DejaVu Sans\" height=\"1e300\" /><Font name=\"None Such\" height=\"nan\" "
                  "style=\"-1\" />"
                  "</FontList>",
                  "<DrawString string=\"abc\" rect=\"0,0,24,24\" /><DrawString fontID=\"1\" string=\"d\" />"),
        recording("<GradientList><Gradient><ColorStop pos=\"nan\" /><ColorStop pos=\"-1e308\" /></Gradient>"
                  "</GradientList>",
                  "<DrawRadialGradient radius=\"nan\" /><DrawRadialGradient radius=\"1e308\" opacity=\"inf\" />"),
        recording("", std::string(2000, ' ') + "<SaveGlobalState />" + "<RestoreGlobalState /><RestoreGlobalState />"),
    };
    for (const std::string& xml : cases) {
        SCOPED_TRACE(xml.substr(0, 200));
        // Bad values alone must not make a text unloadable, so each of these has to load as well
        // as play.
        EXPECT_TRUE(survive(xml));
    }
}

// Numbers, indices and sizes of a full recording swapped for extreme ones at random places, and bytes cut away.
TEST_F(BadRecording, PlaysMutatedRecordingsOfTheFullScene) {
    const OffscreenCanvas canvas{EveryCommandScene::kSize.width, EveryCommandScene::kSize.height};
    const auto recorder =
        adopt(recorders->createRecorder(canvas.device.get(), factory.get(), EveryCommandScene::kSize, false));
    EveryCommandScene(*factory).draw(*recorder);
    const auto stream = makeOwned<HostStream>();
    // The recording is written once, and every round starts from a fresh copy of that text, so
    // changes do not pile up from round to round.
    ASSERT_EQ(recorder->write(stream.get(), codecs.get()), resultOk);
    const std::string original = stream->bytes;

    const char* const extremes[] = {"nan", "-inf", "1e308", "-1e-308", "4294967295", "18446744073709551615",
                                    "-1",  "0",    "99999", ""};
    // A fixed seed gives the same rounds on every run, so the round number in the trace is enough
    // to repeat a failure.
    std::mt19937 random(7);
    int loaded = 0;
    for (int round = 0; round < 300; ++round) {
        std::string xml = original;
        for (int change = 0; change < 4; ++change) {
            const size_t at = random() % xml.size();
            const size_t digit = xml.find_first_of("0123456789", at);
            if (digit == std::string::npos)
                continue;
            // The run takes in digits and points but no sign or exponent, so "-12.5" can turn into
            // "--inf". Digits inside names and encoded data are hit as well.
            const size_t end = xml.find_first_not_of("0123456789.", digit);
            xml.replace(digit, end - digit, extremes[random() % std::size(extremes)]);
        }
        // Every tenth round also cuts the text at a random place, which usually leaves elements
        // unclosed.
        if (round % 10 == 0)
            xml.resize(random() % xml.size());
        SCOPED_TRACE(round);
        loaded += survive(xml);
    }
    // Guards against a loader that refuses nearly everything and so never gets to play. If all 30
    // shortened texts fail, at most 19 of the other 270 may fail too.
    EXPECT_GT(loaded, 250);
}

} // namespace
} // namespace Korvalune::Testing

/*
 * Checks reading and writing of image files through the bitmap factory, from a path or from a
 * stream in memory. The fixture wraps the factory calls; its encode helper looks up a codec by
 * extension, queues one bitmap and writes it to a stream, whose bytes a test can load again and
 * compare. Streams with a small transfer size, a start offset or a limited capacity stand for
 * difficult hosts. Reference counts are checked after use, because a stream on the stack must not
 * be held beyond the call.
 */
#include "tests/graphics/bitmaps/BitmapFixture.h"
#include "tests/support/HostObjects.h"
#include "tests/support/Streams.h"

#include <random>

#include <sys/stat.h>
#include <unistd.h>

namespace Korvalune::Testing {
namespace {

using namespace std::string_literals;

const std::filesystem::path kFixtures = KORVALUNE_TEST_DIR "/../../platform/imageio/fixtures";

class ImageFiles : public BitmapFixture {
protected:
    IPtr<IBitmap> loadFile(const std::filesystem::path& path) {
        // The path object is a temporary that lives until the call returns, so the factory can use
        // it only during the load.
        return adopt(factory->loadFromFile(makeOwned<HostFilePath>(path).get()));
    }

    IPtr<IBitmap> load(const std::string& bytes) {
        return adopt(factory->loadFromStream(makeOwned<HostStream>(bytes).get()));
    }

    /// Empty when no size is found.
    VSize<int32> sizeIn(HostStream& stream) {
        // Starts at zero, so a stream whose size is not found reads as {0, 0}. The result code has
        // to agree with the width.
        int32 size[2] = {};
        const ResultCode result = query<IBitmapFactory4>(factory)->getImageInfo(&stream, size);
        EXPECT_EQ(result, size[0] ? resultOk : resultFalse);
        return {size[0], size[1]};
    }

    std::vector<IPtr<IBitmapCodec>> codecs() {
        HostObjectList list;
        EXPECT_EQ(factory->enumerateCodecs(&list), resultOk);
        std::vector<IPtr<IBitmapCodec>> found;
        for (const auto& object : list.objects)
            found.push_back(query<IBitmapCodec>(object));
        return found;
    }

    // Matches the first extension of a codec only: "jpeg" finds an encoder, "jpg" gives null.
    IPtr<IBitmapEncoder> encoderFor(std::u16string_view extension) {
        for (const auto& codec : codecs()) {
            if (codec->getExtension(0) == extension)
                return adopt(codec->createEncoder());
        }
        return nullptr;
    }

    // The encoder is used without a null check, so the extension must be the first one of a codec.
    // The gif codec cannot write, yet its encoder exists and answers resultFalse.
    ResultCode encode(std::u16string_view extension, const IPtr<IBitmap>& bitmap, HostStream& stream) {
        const auto encoder = encoderFor(extension);
        encoder->addImage(bitmap.get(), nullptr);
        return encoder->encode(&stream);
    }
};

TEST_F(ImageFiles, LoadFromFilesAndFromTheMiddleOfSlowStreams) {
    const std::string before = "other data";
    for (const auto& [path, name, bytes] : loadFixtures(kFixtures)) {
        SCOPED_TRACE(name);
        const Pixels expected = premultiplied(picture(name));
        EXPECT_TRUE(samePixels(pixelsOf(loadFile(path)), expected, toleranceOf(name)));

        // Foreign bytes on both sides show that reading starts at the current position and is not
        // upset by what follows the image.
        HostStream stream{before + bytes + "more data"};
        stream.largestTransfer = 3;
        stream.position = before.size();
        EXPECT_EQ(sizeIn(stream), (VSize<int32>{kPictureWidth, kPictureHeight}));
        // Set again, so that the load does not depend on where the size query left the stream.
        stream.position = before.size();
        EXPECT_TRUE(samePixels(pixelsOf(adopt(factory->loadFromStream(&stream))), expected, toleranceOf(name)));
        // The stream begins with one reference, so 2 here means that nobody kept another.
        EXPECT_EQ(stream.addRef(), 2u);
    }
}

TEST_F(ImageFiles, AreToldByContentAndMustBeRegular) {
    // The process id keeps test runs at the same time out of each other's folder.
    const auto folder = std::filesystem::path{testing::TempDir()} / ("korvalune-images-" + std::to_string(getpid()));
    std::filesystem::create_directory(folder);
    // A GIF under a PNG name: only its content can tell the loader the right type. The name also
    // checks characters outside ASCII.
    std::filesystem::copy_file(kFixtures / "tiles.gif", folder / u"größe 🎨.png");
    // Opening a pipe for reading normally blocks until a writer comes, so a loader that simply
    // opened it would hang here.
    ASSERT_EQ(mkfifo((folder / "pipe.png").c_str(), 0600), 0);

    EXPECT_EQ(pixelsOf(loadFile(folder / u"größe 🎨.png")), picture("tiles"));
    for (const auto& path : {folder, folder / "pipe.png", folder / "missing.png", folder / std::string(2000, 'x'),
                             kFixtures / "generate", std::filesystem::path{}})
        EXPECT_FALSE(loadFile(path)) << path;
    std::filesystem::remove_all(folder);
}

TEST_F(ImageFiles, RefuseNullArguments) {
    int32 size[2];
    EXPECT_EQ(factory->loadFromFile(nullptr), nullptr);
    EXPECT_EQ(factory->loadFromStream(nullptr), nullptr);
    EXPECT_EQ(factory->enumerateCodecs(nullptr), resultInvalidArgument);
    EXPECT_EQ(query<IBitmapFactory4>(factory)->getImageInfo(nullptr, size), resultInvalidArgument);
}

TEST_F(ImageFiles, TellTheirSizeFromTheFirstBytes) {
    // The s suffix keeps the zero bytes inside the literal, which would otherwise end the string.
    const std::string png = "\x89PNG\r\n\x1A\n\0\0\0\rIHDR"s, bmp = "BM" + std::string(12, '\0');
    // PNG stores sizes with the high byte first: 02 80 is 640. BMP has the low byte first: 2C 01
    // 01 00 is 65536 + 300 = 65836. A negative BMP height marks rows from the top, so -200 counts
    // as 200, but -2^31 has no positive int32 and is refused. The 12-byte header holds 16-bit
    // sizes.
    const std::pair<std::string, VSize<int32>> cases[] = {
        {png + "\0\0\x02\x80\0\0\x01\xE0\x08\x06"s, {640, 480}},
        {png + "\x80\0\0\0\0\0\x01\xE0\x08\x06"s, {}},
        {bmp + "\x28\0\0\0\x2C\x01\x01\0\x38\xFF\xFF\xFF"s, {65836, 200}},
        {bmp + "\x0C\0\0\0\x2C\x01\xC8\0\x01\0\x18\0"s, {300, 200}},
        {bmp + "\x28\0\0\0\x2C\x01\0\0\0\0\0\x80"s, {}},
        {bmp, {}},
    };
    for (const auto& [header, size] : cases) {
        HostStream stream{header};
        EXPECT_EQ(sizeIn(stream), size);
        // A size that was found must leave the stream at its start, ready for loading. After a
        // failure the position is not checked.
        EXPECT_TRUE(size.width == 0 || stream.position == 0);
    }
}

TEST_F(ImageFiles, HaveOneCodecForEachType) {
    std::vector<std::u16string> found;
    for (const auto& codec : codecs()) {
        std::u16string line = codec->getTypeIdentifier() + (codec->canEncode() ? u" writes"s : u" reads"s);
        for (int32 i = 0; i < codec->getExtensionCount(); ++i)
            line += u" "s + codec->getExtension(i);
        found.push_back(line);
        EXPECT_TRUE(codec->canDecode() && *codec->getDescription() && query<IQuartzBitmapCodec>(codec));
        EXPECT_FALSE(codec->getExtension(-1) || codec->getExtension(codec->getExtensionCount()));
    }
    // The order counts too, as the lists are compared element by element.
    EXPECT_EQ(found, (std::vector{u"public.png writes png"s, u"public.jpeg writes jpeg jpg jpe"s,
                                  u"com.compuserve.gif reads gif"s, u"public.tiff writes tiff tif"s,
                                  u"com.microsoft.bmp writes bmp dib"s, u"org.webmproject.webp reads webp"s}));
}

TEST_F(ImageFiles, ThatAreLosslessGiveBackEveryPixel) {
    // The fixed seed gives the same noise in each run, so a failure can be repeated.
    std::mt19937 random{1};
    // The first pass keeps random alpha; the second sets it to 0xFF and so tests opaque images.
    for (const uint32 forcedAlpha : {0u, 0xFF000000}) {
        Pixels noise(201 * 150);
        std::ranges::generate(noise, [&] { return uint32(random()) | forcedAlpha; });
        const auto bitmap = filled(201, premultiplied(noise));
        for (const char16* extension : {u"png", u"tiff", u"bmp"}) {
            HostStream stream;
            stream.largestTransfer = 1000;
            EXPECT_EQ(encode(extension, bitmap, stream), resultOk);
            EXPECT_TRUE(samePixels(pixelsOf(load(stream.bytes)), pixelsOf(bitmap))) << stream.bytes.substr(0, 2);
        }
    }
}

TEST_F(ImageFiles, InJpegStayClose) {
    // The index is y * 256 + x, so the shift puts x in green and y in red: x = 3, y = 2 gives
    // 0xFF020340.
    Pixels ramp;
    for (uint32 i = 0; i < 256 * 256; ++i)
        ramp.push_back(0xFF000040 | i << 8);
    HostStream stream;
    EXPECT_EQ(encode(u"jpeg", filled(256, ramp), stream), resultOk);
    EXPECT_TRUE(samePixels(pixelsOf(load(stream.bytes)), ramp, 5));
}

TEST_F(ImageFiles, ThatDoNotFitTheStreamAreReported) {
    const auto bitmap = filled(kPictureWidth, picture("ramp"));
    for (const char16* extension : {u"png", u"jpeg", u"tiff", u"bmp"}) {
        HostStream whole;
        ASSERT_EQ(encode(extension, bitmap, whole), resultOk);
        // No room at all, room for half, and one byte too few, which fails only at the very end of
        // writing.
        for (const size_t capacity : {size_t{0}, whole.bytes.size() / 2, whole.bytes.size() - 1}) {
            HostStream stream;
            stream.capacity = capacity;
            EXPECT_EQ(encode(extension, bitmap, stream), resultFalse) << whole.bytes.substr(0, 2) << capacity;
            EXPECT_EQ(stream.addRef(), 2u);
        }
    }
}

TEST_F(ImageFiles, EncodersAreEmptiedByEveryAttemptAndSkipWhatHasNoImage) {
    const auto bitmap = filled(1, {kRed});
    const auto icon = adopt(query<IMacOSXBitmapFactory>(factory)->createIcon(nullptr));
    const auto encoder = encoderFor(u"png");
    HostStream stream;
    EXPECT_EQ(encode(u"gif", bitmap, stream), resultFalse);
    EXPECT_EQ(encode(u"png", icon, stream), resultFalse);
    EXPECT_EQ(encoder->encode(&stream), resultFalse);
    encoder->addImage(bitmap.get(), nullptr);
    encoder->addImage(bitmap.get(), icon.get());
    // This failed attempt must drop both queued entries, or they would join the pages added below.
    EXPECT_EQ(encoder->encode(&stream), resultFalse);

    for (IBitmap* page : {icon.get(), bitmap.get(), static_cast<IBitmap*>(nullptr)})
        EXPECT_EQ(encoder->addImage(page, nullptr), resultOk);
    // A null stream does not count as an attempt: the pages stay queued, and the next call writes
    // them. Of the three, only the bitmap yields an image.
    EXPECT_EQ(encoder->encode(nullptr), resultFalse);
    EXPECT_EQ(encoder->encode(&stream), resultOk);
    EXPECT_EQ(pixelsOf(load(stream.bytes)), Pixels{kRed});
}

} // namespace
} // namespace Korvalune::Testing

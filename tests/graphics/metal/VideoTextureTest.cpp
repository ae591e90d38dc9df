/*
 * Checks how YCbCr and BGRA textures are laid out, filled and drawn, by comparing the device's
 * pictures with colours worked out on the CPU. Colour bars pass through `encode` to become codes,
 * `VideoFormat` scatters those codes into planes, and the planes reach a texture through a lock,
 * an update or textures made beforehand. The drawn picture is then held against `decode` of the
 * same codes, so rounding to 8 bits is part of the expectation. The later tests leave the bars
 * aside and pin down row sizes, refused arguments, conversion matrices, lock states and which
 * bytes a partial update may touch.
 */
#include "graphics/ITexture.h"
#include "tests/graphics/metal/MetalCanvas.h"

#include <bit>
#include <cmath>

namespace Korvalune::Testing {
namespace {

using ITexture = IDrawDeviceTextureV2::ITexture;
using ITexture2 = IDrawDeviceTextureV2::ITexture2;

// An even width keeps each horizontally shared chroma sample within one bar: bars start at columns
// 0, 8, 16 and so on, so no pair of columns straddles two colours.
constexpr uint32 kBarWidth = 8;
/// Full-intensity colour bars: white, yellow, cyan, green, magenta, red, blue, black.
constexpr Color kBars[] = {0xFFFFFFFF, 0xFFFFFF00, 0xFF00FFFF, 0xFF00FF00,
                           0xFFFF00FF, 0xFFFF0000, 0xFF0000FF, 0xFF000000};
constexpr uint32 kWidth = kBarWidth * std::size(kBars), kHeight = 4;

/// A standard by its luma weights of red and blue.
struct Standard {
    // Goes unchanged into the `standard` field of a `YUVConversion`.
    uint8 id;
    // Green's weight is not stored, as the three add up to 1: for BT.601 it is 1 - 0.299 - 0.114 =
    // 0.587.
    double red, blue;
    const char* name;
};

// Tests pick entries by position, 0 for BT.601 and 1 for BT.709, so the order matters.
constexpr Standard kStandards[] = {{YUVConversion::kBT601, 0.299, 0.114, "BT.601"},
                                   {YUVConversion::kBT709, 0.2126, 0.0722, "BT.709"},
                                   {YUVConversion::kBT2020, 0.2627, 0.0593, "BT.2020"}};

struct YCbCr {
    uint8 y, cb, cr;
};

// Maps one 8-bit channel to 0..1; a shift of 16 gives red, 8 green and 0 blue.
double channel(Color color, int shift) {
    return (color >> shift & 0xFF) / 255.0;
}

// Rounds before clamping. The upper clamp is needed in the full range: pure blue has a colour
// difference of exactly 0.5, so 128 + 255 * 0.5 = 255.5 rounds to 256, which would wrap to 0 in a
// byte.
uint8 quantized(double value) {
    return static_cast<uint8>(std::clamp(std::lround(value), 0L, 255L));
}

/// The standard's own equations: luma from the weights, the colour differences scaled to ±0.5, then quantised to 8
/// bits with the video range's 219 and 224 steps above 16 and around 128, or with 255 steps in the full range.
YCbCr encode(Color rgb, const Standard& standard, bool video) {
    const double r = channel(rgb, 16), g = channel(rgb, 8), b = channel(rgb, 0);
    const double y = standard.red * r + (1 - standard.red - standard.blue) * g + standard.blue * b;
    // Dividing by twice the remaining weight brings the extremes to ±0.5: for pure blue, b - y is
    // 1 - blue, which gives 0.5.
    const double pb = (b - y) / (2 * (1 - standard.blue)), pr = (r - y) / (2 * (1 - standard.red));
    const double lumaSteps = video ? 219 : 255, chromaSteps = video ? 224 : 255;
    // Red in BT.601 video range gives y = 16 + 219 * 0.299 = 81, cb = 128 - 224 * 0.1687 = 90 and
    // cr = 128 + 224 * 0.5 = 240.
    return {quantized((video ? 16 : 0) + lumaSteps * y), quantized(128 + chromaSteps * pb),
            quantized(128 + chromaSteps * pr)};
}

/// The inverse of `encode`, clamped to what a pixel holds.
Color decode(YCbCr code, const Standard& standard, bool video) {
    // These steps must stay equal to those in `encode`, or the two no longer undo each other.
    const double lumaSteps = video ? 219 : 255, chromaSteps = video ? 224 : 255;
    const double y = (code.y - (video ? 16 : 0)) / lumaSteps;
    const double pb = (code.cb - 128) / chromaSteps, pr = (code.cr - 128) / chromaSteps;
    const double r = y + 2 * (1 - standard.red) * pr, b = y + 2 * (1 - standard.blue) * pb;
    // Green has no code of its own; it is what remains of the luma once red and blue are known, so
    // both must be computed first.
    const double g = (y - standard.red * r - standard.blue * b) / (1 - standard.red - standard.blue);
    // The round trip is not exact. The BT.601 video codes 81, 90, 240 give red 254 rather than
    // 255, and a blue of about -1 that the clamp turns into 0. The result is opaque.
    return 0xFF000000 | Color{quantized(255 * r)} << 16 | Color{quantized(255 * g)} << 8 | quantized(255 * b);
}

// Valid for x below `kWidth` only; wider pictures have to wrap x first.
Color barAt(uint32 x) {
    return kBars[x / kBarWidth];
}

// Compares alpha as well as the colours. The casts to int come before the subtraction because an
// unsigned difference would wrap when b is the larger.
int largestDifference(Color a, Color b) {
    int largest = 0;
    for (const int shift : {0, 8, 16, 24})
        largest = std::max(largest, std::abs(int(a >> shift & 0xFF) - int(b >> shift & 0xFF)));
    return largest;
}

/// Expects the middle columns of every bar, away from where chroma is shared across a bar's edge.
void expectBars(const Picture& picture, const std::function<Color(Color)>& expected, int tolerance) {
    for (uint32 bar = 0; bar < std::size(kBars); ++bar) {
        int worst = 0;
        Color worstPixel = 0;
        // Two columns are left out on each side, so bar 0 is checked at columns 2 to 5, in each of
        // the rows.
        for (uint32 x = bar * kBarWidth + 2; x < (bar + 1) * kBarWidth - 2; ++x) {
            for (uint32 y = 0; y < kHeight; ++y) {
                // Keeps just the worst pixel, so a wrong bar gives one message instead of up to
                // sixteen.
                if (const int difference = largestDifference(picture.at(x, y), expected(kBars[bar]));
                    difference > worst)
                    std::tie(worst, worstPixel) = std::pair{difference, picture.at(x, y)};
            }
        }
        EXPECT_LE(worst, tolerance) << std::hex << "bar " << kBars[bar] << " should be " << expected(kBars[bar])
                                    << ", is " << worstPixel;
    }
}

/// How a video format lays its samples out.
struct VideoFormat {
    PixelFormat format;
    const char* name;
    // The shifts are powers of two by which the chroma planes are smaller: 1 and 1 halve both
    // directions, 1 and 0 halve the width alone.
    uint32 planeCount, horizontalShift, verticalShift;

    bool packed() const { return planeCount == 1; }
    // Two bytes hold luma and one chroma value in a packed pixel, or a Cb and Cr pair in the
    // second of two planes; other planes have one byte per pixel.
    uint32 pixelSize(uint32 plane) const { return packed() || (plane == 1 && planeCount == 2) ? 2 : 1; }
    // Odd sizes round down, so a picture 7 pixels wide has chroma rows of 3 samples.
    uint32 widthOf(uint32 plane, uint32 width) const { return plane == 0 ? width : width >> horizontalShift; }
    uint32 heightOf(uint32 plane, uint32 height) const { return plane == 0 ? height : height >> verticalShift; }

    /// The bytes of the plane's pixel at (x, y), from the codes of the picture's pixels.
    void store(uint32 plane, uint32 x, uint32 y, uint8* pixel, const std::function<YCbCr(uint32, uint32)>& at) const {
        const YCbCr luma = at(x, y);
        if (packed()) {
            // Two neighbouring packed pixels share a pair of chroma values: the even one carries
            // Cb and the odd one Cr, each taken from its own pixel's code.
            const uint8 chroma = x % 2 == 0 ? luma.cb : luma.cr;
            pixel[format == kPackedGBGR422 ? 0 : 1] = luma.y;
            pixel[format == kPackedGBGR422 ? 1 : 0] = chroma;
            return;
        }
        if (plane == 0) {
            pixel[0] = luma.y;
            return;
        }
        // Chroma is not averaged: a sample takes the code of the top left pixel of its block. In
        // 4:2:0, sample (3, 1) reads pixel (6, 2).
        const YCbCr shared = at(x << horizontalShift, y << verticalShift);
        if (planeCount == 2)
            std::tie(pixel[0], pixel[1]) = std::pair{shared.cb, shared.cr};
        else
            pixel[0] = plane == 1 ? shared.cb : shared.cr;
    }

    // Steps by the plane's own `bytesPerRow`, so the same code fills unpadded host memory and
    // locked texture memory whose rows may be longer. `at` is asked in picture coordinates, not in
    // those of the plane.
    void fill(const PlaneDescription& plane, const std::function<YCbCr(uint32, uint32)>& at) const {
        for (uint32 y = 0; y < plane.height; ++y) {
            for (uint32 x = 0; x < plane.width; ++x)
                store(plane.planeIndex, x, y,
                      static_cast<uint8*>(plane.address) + plane.bytesPerRow * y + plane.bytesPerPixel * x, at);
        }
    }
};

// Tests also reach in by index: 0 and 1 are the packed formats, 2 is bi-planar and 3 is planar
// 4:2:0.
constexpr VideoFormat kVideoFormats[] = {
    {kPackedGBGR422, "packed 4:2:2 GBGR", 1, 1, 0}, {kPackedBGRG422, "packed 4:2:2 BGRG", 1, 1, 0},
    {kBiPlanar420, "bi-planar 4:2:0", 2, 1, 1},     {kPlanar420, "planar 4:2:0", 3, 1, 1},
    {kPlanar422, "planar 4:2:2", 3, 1, 0},          {kPlanar444, "planar 4:4:4", 3, 0, 0}};

/// Planes of the host's own memory, rows without padding.
struct HostPlanes {
    HostPlanes(const VideoFormat& format, uint32 width, uint32 height) {
        for (uint32 plane = 0; plane < format.planeCount; ++plane) {
            const uint32 planeWidth = format.widthOf(plane, width);
            const uint32 pixelSize = format.pixelSize(plane);
            // A 7 by 5 picture in planar 4:2:0 gets 35 bytes of luma and 3 * 2 = 6 bytes for each
            // chroma plane. New bytes start as zero.
            memory[plane].resize(size_t{planeWidth} * pixelSize * format.heightOf(plane, height));
            planes.push_back({plane, pixelSize, uint64{planeWidth} * pixelSize, memory[plane].data(), planeWidth,
                              format.heightOf(plane, height)});
        }
    }

    std::vector<uint8> memory[3];
    std::vector<PlaneDescription> planes;
};

// Asks the device for the layout first and creates from that answer, so row size and alignment are
// the device's own. Failures are recorded with EXPECT because ASSERT cannot be used in a function
// that returns a value.
IPtr<ITexture2> makeTexture(IDrawDeviceTextureV2& device, PixelFormat format, uint32 width, uint32 height) {
    TextureDescription layout{};
    EXPECT_EQ(device.getTextureDescription(width, height, format, 0, layout), resultOk);
    ITexture* made = nullptr;
    EXPECT_EQ(device.createTexture(layout, &made), resultOk);
    return query<ITexture2>(adopt(made));
}

// Draws the texture at its own size, one texel to a pixel, so nothing is scaled. `width` and
// `height` are the texture's; where they exceed the canvas, only the top left part shows. The
// clear keeps an earlier frame on the same canvas out of the comparison.
Picture drawn(const MetalCanvas& canvas, ITexture* texture, uint32 width = kWidth, uint32 height = kHeight) {
    return canvas.frame([&](const Canvas&) {
        canvas->clearRect({0, 0, kWidth, kHeight});
        const VRect<double> whole{0, 0, double(width), double(height)};
        EXPECT_EQ(canvas.as<IDrawDeviceTextureV2>()->drawTexture(texture, whole, whole, 1, nullptr, nullptr), resultOk);
    });
}

TEST(VideoTexture, DrawsColourBarsInEveryFormatStandardAndRange) {
    const MetalCanvas canvas{MetalCanvas::Extent{kWidth, kHeight}};
    const auto device = canvas.as<IDrawDeviceTextureV2>();
    for (const VideoFormat& format : kVideoFormats) {
        for (const Standard& standard : kStandards) {
            for (const bool video : {false, true}) {
                SCOPED_TRACE(std::string{format.name} + ", " + standard.name + (video ? ", video range" : ", full"));
                const auto texture = makeTexture(*device, format.format, kWidth, kHeight);
                ASSERT_TRUE(texture);
                // The nonzero last field shows that the getter returns the whole value bit for
                // bit, not just the range and the standard.
                const YUVConversion conversion{video, standard.id, {7, 9}};
                ASSERT_EQ(texture->setYUVConversion(conversion), resultOk);
                uint32 stored = 0;
                texture->getYUVConversion(stored);
                EXPECT_EQ(stored, std::bit_cast<uint32>(conversion));

                // The row is ignored because bars are vertical; each row holds the same codes.
                const auto at = [&](uint32 x, uint32) { return encode(barAt(x), standard, video); };
                if (video) {
                    // The host's own memory, handed over in two halves.
                    HostPlanes host{format, kWidth, kHeight};
                    for (const PlaneDescription& plane : host.planes)
                        format.fill(plane, at);
                    for (const int32 left : {0, int32{kWidth} / 2}) {
                        // Left, top, width and height. The plane descriptions still cover the
                        // whole picture and the rectangle selects the part; the second half starts
                        // at column 32, which is even, so no chroma pair is split.
                        const int32 half[] = {left, 0, kWidth / 2, kHeight};
                        ASSERT_EQ(texture->updatePlanes(host.planes.data(), int32(format.planeCount), half), resultOk);
                    }
                } else {
                    // The full range goes through locked planes instead, so both ways of filling a
                    // texture are covered in each format.
                    PlaneDescription planes[3];
                    ASSERT_EQ(texture->lockPlanes(planes, int32(format.planeCount), 1), resultOk);
                    for (uint32 plane = 0; plane < format.planeCount; ++plane) {
                        EXPECT_EQ(planes[plane].planeIndex, plane);
                        EXPECT_EQ(planes[plane].width, format.widthOf(plane, kWidth));
                        EXPECT_EQ(planes[plane].height, format.heightOf(plane, kHeight));
                        format.fill(planes[plane], at);
                    }
                    ASSERT_EQ(texture->unlockPlanes(), resultOk);
                }
                // The expected colour is the bar after a round trip through its codes, not the bar
                // itself, since quantising alone already shifts some channels by one.
                expectBars(
                    drawn(canvas, texture.get()),
                    [&](Color bar) { return decode(encode(bar, standard, video), standard, video); }, 2);
            }
        }
    }
}

TEST(VideoTexture, DrawsBarsFromBgraAndFromTheHostsPlanes) {
    const MetalCanvas canvas{MetalCanvas::Extent{kWidth, kHeight}};
    const auto device = canvas.as<IDrawDeviceTextureV2>();
    // Small textures come from the device's heap, large ones have memory of their own.
    for (const auto& [width, height] : {std::pair{kWidth, kHeight}, {256u, 128u}}) {
        SCOPED_TRACE(width);
        TextureDescription layout{};
        ASSERT_EQ(device->getTextureDescription(width, height, kBGRA, 0, layout), resultOk);
        ITexture* made = nullptr;
        ASSERT_EQ(device->createTexture(layout, &made), resultOk);
        const auto texture = adopt(made);
        void* memory = nullptr;
        uint64 size = 0;
        ASSERT_EQ(texture->lock(&memory, &size), resultOk);
        // The locked size counts whole rows, including any padding at their ends.
        EXPECT_EQ(size, uint64{layout.bytesPerRow} * height);
        for (uint32 y = 0; y < height; ++y) {
            auto* row = reinterpret_cast<Color*>(static_cast<uint8*>(memory) + layout.bytesPerRow * y);
            // The larger texture repeats the bars every 64 pixels, as `barAt` knows no more than
            // that.
            for (uint32 x = 0; x < width; ++x)
                row[x] = barAt(x % kWidth);
        }
        ASSERT_EQ(texture->unlock(), resultOk);
        // BGRA needs no colour conversion, so the match must be exact.
        expectBars(
            drawn(canvas, texture.get(), width, height), [](Color bar) { return bar; }, 0);
    }

    // Bi-planar planes that the host made and filled itself.
    const VideoFormat& biPlanar = kVideoFormats[2];
    const Standard& standard = kStandards[1];
    HostPlanes host{biPlanar, kWidth, kHeight};
    const auto at = [&](uint32 x, uint32) { return encode(barAt(x), standard, true); };
    IPtr<MTLTexture> planes[2];
    for (const PlaneDescription& plane : host.planes) {
        biPlanar.fill(plane, at);
        // One channel for luma and two for the interleaved Cb and Cr; the chroma texture is 32 by
        // 2 for a 64 by 4 picture.
        planes[plane.planeIndex] = canvas.gpu->newTextureWithDescriptor(
            {plane.planeIndex == 0 ? MTLPixelFormatR8Unorm : MTLPixelFormatRG8Unorm, plane.width, plane.height});
        ASSERT_TRUE(planes[plane.planeIndex]->replaceRegion({{}, {plane.width, plane.height}}, plane.address,
                                                            plane.bytesPerRow));
    }
    const auto factory = query<IMetalMemoryTextureFactory>(canvas.factory);
    TextureDescription layout{};
    factory->getTextureDescription(canvas.gpu.get(), kWidth, kHeight, kBiPlanar420, 0, layout);
    MTLTexture* const given[] = {planes[0].get(), planes[1].get()};
    // The number of textures must match the format's planes: one is too few for a bi-planar
    // layout, and nothing is created.
    EXPECT_FALSE(factory->createTextureFromPlanes(layout, given, 1));
    const auto texture = query<ITexture2>(adopt(factory->createTextureFromPlanes(layout, given, 2)));
    ASSERT_TRUE(texture);
    EXPECT_EQ(texture->setYUVConversion({YUVConversion::kVideoRange, standard.id}), resultOk);
    expectBars(
        drawn(canvas, texture.get()), [&](Color bar) { return decode(encode(bar, standard, true), standard, true); },
        2);
}

TEST(VideoTexture, LaysOutDescriptionsAndRefusesThoseThatCannotBeMade) {
    const MetalCanvas canvas{4};
    const auto device = canvas.as<IDrawDeviceTextureV2>();
    const size_t alignment = canvas.gpu->minimumLinearTextureAlignmentForPixelFormat(MTLPixelFormatBGRA8Unorm);
    TextureDescription layout{};
    ASSERT_EQ(device->getTextureDescription(100, 10, kARGB, 0, layout), resultOk);
    // 100 pixels of 4 bytes make 400, rounded up to the alignment that the GPU reports; an
    // alignment of 256, for example, would give 512.
    EXPECT_EQ(layout.bytesPerRow, (400 + alignment - 1) / alignment * alignment);
    EXPECT_EQ(layout.alignment, alignment);
    // A request for ARGB is answered with a BGRA layout.
    EXPECT_EQ(layout.pixelFormat, kBGRA);
    EXPECT_EQ(layout.premultiplied, 1);
    EXPECT_EQ(layout.scaleX, 1);
    EXPECT_EQ(layout.scaleY, 1);
    ASSERT_EQ(device->getTextureDescription(100, 10, kPackedGBGR422, 0, layout), resultOk);
    // 100 pixels of 2 bytes make 200, and the next multiple of 32 is 224.
    EXPECT_EQ(layout.bytesPerRow, 224u);
    EXPECT_EQ(layout.alignment, 32u);
    EXPECT_EQ(device->getTextureDescription(100, 10, 10, 0, layout), resultInvalidArgument);

    // The rows of 399, 99 and 199 bytes are each one byte short of 100 pixels. The two huge
    // entries have long enough rows, but their first plane alone would take 2^33 bytes. The first
    // and last are refused for their format.
    const TextureDescription refused[] = {{100, 10, 512, 16, kABGR, 1, 1, 1},
                                          {100, 10, 399, 16, kBGRA, 1, 1, 1},
                                          {100, 10, 99, 16, kPlanar420, 1, 1, 1},
                                          {100, 10, 199, 32, kPackedBGRG422, 1, 1, 1},
                                          {1 << 16, 1 << 15, 1 << 18, 16, kBGRA, 1, 1, 1},
                                          {1 << 16, 1 << 17, 1 << 16, 16, kBiPlanar420, 1, 1, 1},
                                          {100, 10, 512, 16, 10, 1, 1, 1}};
    for (const TextureDescription& description : refused) {
        // Starts as a non-null value so that the check below proves that a refusal resets the
        // result.
        ITexture* made = reinterpret_cast<ITexture*>(1);
        EXPECT_EQ(device->createTexture(description, &made), resultFalse) << description.pixelFormat;
        EXPECT_EQ(made, nullptr);
    }
}

TEST(VideoTexture, ChoosesItsStandardByWidthAndKeepsTheStandardsMatrices) {
    const MetalCanvas canvas{4};
    const auto device = canvas.as<IDrawDeviceTextureV2>();
    // Both sides of each switch: 1023 and 1024 for the first, 1920 and 1921 for the second.
    const std::pair<uint32, uint8> defaults[] = {{1023, YUVConversion::kBT601},
                                                 {1024, YUVConversion::kBT709},
                                                 {1920, YUVConversion::kBT709},
                                                 {1921, YUVConversion::kBT2020}};
    for (const auto& [width, standard] : defaults) {
        uint32 conversion = 0;
        makeTexture(*device, kBiPlanar420, width, 2)->getYUVConversion(conversion);
        EXPECT_EQ(conversion, std::bit_cast<uint32>(YUVConversion{YUVConversion::kVideoRange, standard, {0, 1}}))
            << width;
    }

    // Y, Cb to G, Cb to B, Cr to R, Cr to G, Y offset, as the standards give them in single precision.
    const struct {
        YUVConversion conversion;
        // These follow from the weights used by `encode`. For BT.601 video range, Y is 255 / 219 =
        // 1.1643835, Cb to B is 2 * (1 - 0.114) * 255 / 224 = 2.017232 and the Y offset is -16 /
        // 255 = -0.0627451.
        std::array<float, 6> expected;
    } matrices[] = {
        {{1, YUVConversion::kBT601}, {1.1643835f, -0.39176226f, 2.017232f, 1.5960267f, -0.81296754f, -0.0627451f}},
        {{0, YUVConversion::kBT601}, {1, -0.34413627f, 1.772f, 1.402f, -0.71413624f, 0}},
        {{1, YUVConversion::kBT709}, {1.1643835f, -0.2132486f, 2.1124017f, 1.7927411f, -0.5329093f, -0.0627451f}},
        {{0, YUVConversion::kBT709}, {1, -0.18732427f, 1.8556f, 1.5748f, -0.46812427f, 0}},
        {{1, YUVConversion::kBT2020}, {1.1643835f, -0.1873261f, 2.1417723f, 1.6786741f, -0.6504243f, -0.0627451f}},
        {{0, YUVConversion::kBT2020}, {1, -0.16455314f, 1.8814f, 1.4746001f, -0.57135314f, 0}}};
    const auto texture = makeTexture(*device, kPlanar444, 8, 8);
    const auto image = query<IMetalImage>(texture);
    for (const auto& [conversion, expected] : matrices) {
        ASSERT_EQ(texture->setYUVConversion(conversion), resultOk);
        const float* m = image->getColorMatrix();
        const std::array<float, 6> stored{m[0], m[4], m[5], m[6], m[7], m[9]};
        for (size_t i = 0; i < stored.size(); ++i)
            EXPECT_NEAR(stored[i], expected[i], 1e-6) << int(conversion.standard) << ", " << int(conversion.range);
        // The remaining entries must match exactly: the luma factor is the same for all three
        // colours, Cb does not reach red and Cr does not reach blue, and both chroma offsets are
        // -0.5.
        EXPECT_EQ((std::array{m[0], m[1], m[2], m[3], m[8], m[10], m[11]}),
                  (std::array{m[0], m[0], m[0], 0.0f, 0.0f, -0.5f, -0.5f}));
    }

    uint32 before = 0, after = 0;
    texture->getYUVConversion(before);
    // An unknown standard or range is refused, and the conversion set last stays in force.
    for (const YUVConversion wrong : {YUVConversion{0, 3}, YUVConversion{2, 0}, YUVConversion{0, 0xFF}})
        EXPECT_EQ(texture->setYUVConversion(wrong), resultInvalidArgument);
    texture->getYUVConversion(after);
    EXPECT_EQ(after, before);

    // An RGB texture answers the BT.709 full-range matrix.
    ITexture* bgra = nullptr;
    TextureDescription layout{};
    device->getTextureDescription(4, 4, kBGRA, 0, layout);
    ASSERT_EQ(device->createTexture(layout, &bgra), resultOk);
    EXPECT_EQ(query<IMetalImage>(adopt(bgra))->getColorMatrix()[5], 1.8556f);
}

TEST(VideoTexture, LocksAsEachKindOfTextureAllows) {
    const MetalCanvas canvas{4};
    const auto device = canvas.as<IDrawDeviceTextureV2>();
    PlaneDescription planes[3];
    void* address = nullptr;
    uint64 size = 0;

    const auto buffered = makeTexture(*device, kPlanar420, 8, 4);
    // Unlocking without a lock is an invalid argument for a texture of several planes, but merely
    // resultFalse for the packed one below.
    EXPECT_EQ(buffered->unlockPlanes(), resultInvalidArgument);
    EXPECT_EQ(buffered->lockPlanes(planes, 2, 1), resultInvalidArgument);
    EXPECT_EQ(buffered->lockPlanes(planes, 3, 0), resultNotImplemented);
    EXPECT_EQ(buffered->lock(&address, &size), resultNotImplemented);
    EXPECT_EQ(buffered->unlock(), resultNotImplemented);
    EXPECT_EQ(buffered->reservedPlaneOperation(), resultNotImplemented);
    // Locks on planes may be nested here; each is given back by its own unlock.
    EXPECT_EQ(buffered->lockPlanes(planes, 3, 1), resultOk);
    EXPECT_EQ(buffered->lockPlanes(planes, 3, 1), resultOk);
    EXPECT_EQ(buffered->unlockPlanes(), resultOk);
    EXPECT_EQ(buffered->unlockPlanes(), resultOk);

    const auto packed = makeTexture(*device, kPackedBGRG422, 8, 4);
    EXPECT_EQ(packed->unlockPlanes(), resultFalse);
    EXPECT_EQ(packed->lockPlanes(planes, 1, 0), resultNotImplemented);
    EXPECT_EQ(packed->lockPlanes(planes, 2, 1), resultInvalidArgument);
    EXPECT_EQ(packed->lock(nullptr, &size), resultInvalidArgument);
    EXPECT_EQ(packed->lock(&address, &size), resultOk);
    // 8 pixels of 2 bytes make 16, which the alignment raises to 32 bytes per row.
    EXPECT_EQ(size, uint64{32} * 4);
    // The two kinds of lock exclude each other: planes cannot be locked until `unlock` has ended
    // the plain lock.
    EXPECT_EQ(packed->lockPlanes(planes, 1, 1), resultFalse);
    EXPECT_EQ(packed->unlock(), resultOk);
    EXPECT_EQ(packed->unlock(), resultFalse);
    EXPECT_EQ(packed->lockPlanes(planes, 1, 1), resultOk);
    // Both kinds of lock lead to the same memory.
    EXPECT_EQ(planes[0].address, address);
    EXPECT_EQ(packed->unlockPlanes(), resultOk);
    // Hands the uploads to the GPU.
    canvas.frame([](const Canvas&) {});
}

TEST(VideoTexture, RefusesUpdatesOutsideItsPlanesAndKeepsOddSizesInside) {
    const MetalCanvas canvas{4};
    // Planar 4:2:0 at 7 by 5 leaves an odd column and row without chroma of their own: the chroma
    // planes are 3 by 2.
    const VideoFormat& format = kVideoFormats[3];
    const auto texture = makeTexture(*canvas.as<IDrawDeviceTextureV2>(), format.format, 7, 5);
    HostPlanes host{format, 7, 5};
    // Any nonzero byte will do, as `written` recognises a copied byte by its not being zero.
    for (std::vector<uint8>& memory : host.memory)
        std::ranges::fill(memory, 0xAB);
    PlaneDescription stored[3];
    // Stays locked for the rest of the test, so that `written` can read the texture's bytes after
    // each update.
    ASSERT_EQ(texture->lockPlanes(stored, 3, 1), resultOk);
    const auto written = [&] {
        std::vector<std::vector<bool>> planes;
        for (const PlaneDescription& plane : stored) {
            auto& marks = planes.emplace_back();
            for (uint32 y = 0; y < plane.height; ++y) {
                // Runs over the full row, padding included, so that a write past the plane's width
                // is noticed.
                for (uint32 x = 0; x < plane.bytesPerRow; ++x)
                    marks.push_back(static_cast<const uint8*>(plane.address)[plane.bytesPerRow * y + x] != 0);
            }
        }
        return planes;
    };
    const auto nothing = written();

    const auto changed = [&](auto change, std::array<int32, 4> rect = {0, 0, 7, 5}, int32 count = 3) {
        // Each case alters a fresh copy of the descriptions, so exactly one thing is wrong at a
        // time; the copies share the host's bytes.
        auto planes = host.planes;
        change(planes);
        return texture->updatePlanes(planes.data(), count, rect.data());
    };
    const auto same = [](std::vector<PlaneDescription>&) {};
    EXPECT_EQ(texture->updatePlanes(nullptr, 3, std::array{0, 0, 7, 5}.data()), resultInvalidArgument);
    EXPECT_EQ(changed(same, {0, 0, 7, 5}, 0), resultInvalidArgument);
    EXPECT_EQ(changed(same, {0, 0, 7, 5}, 4), resultInvalidArgument);
    // {1, 0, 7, 5} ends at column 8 of 7. {2, 0, INT32_MAX, 5} has a right edge that does not fit
    // into 32 bits, so a wrapped sum must not let it through.
    for (const std::array<int32, 4> rect :
         {std::array{-1, 0, 7, 5}, {0, -1, 7, 5}, {1, 0, 7, 5}, {0, 1, 7, 5}, {2, 0, INT32_MAX, 5}, {0, 0, -1, 5}})
        EXPECT_EQ(changed(same, rect), resultInvalidArgument) << rect[0] << ", " << rect[1] << ", " << rect[2];
    // Index 1 would appear twice and plane 2 would be missing; index 3 in the next case lies past
    // the last plane.
    EXPECT_EQ(changed([](auto& planes) { planes[2].planeIndex = 1; }), resultInvalidArgument);
    EXPECT_EQ(changed([](auto& planes) { planes[2].planeIndex = 3; }), resultInvalidArgument);
    EXPECT_EQ(changed([](auto& planes) { planes[1].address = nullptr; }), resultInvalidArgument);
    EXPECT_EQ(changed([](auto& planes) { planes[1].bytesPerPixel = 2; }), resultInvalidArgument);
    EXPECT_EQ(changed([](auto& planes) { planes[0].bytesPerRow = 6; }), resultInvalidArgument);
    EXPECT_EQ(changed([](auto& planes) { planes[2].width = 2; }), resultInvalidArgument);
    EXPECT_EQ(changed([](auto& planes) { planes[2].height = 1; }), resultInvalidArgument);
    // Several refused calls had a valid first plane, so everything must be checked before the
    // first byte is copied.
    EXPECT_EQ(written(), nothing);

    // An odd rectangle writes the chroma samples that lie wholly inside it, and nothing past a plane's edge.
    ASSERT_EQ(changed(same, {1, 1, 6, 4}), resultOk);
    const auto marks = written();
    for (uint32 plane = 0; plane < 3; ++plane) {
        const PlaneDescription& layout = stored[plane];
        const uint32 shift = plane > 0;
        for (uint32 y = 0; y < layout.height; ++y) {
            for (uint32 x = 0; x < layout.bytesPerRow; ++x) {
                // Both edges are shifted down. Luma is written in columns 1 to 6 and rows 1 to 4;
                // for chroma, 1 >> 1 = 0, 7 >> 1 = 3 and 5 >> 1 = 2 give columns 0 to 2 and rows 0
                // to 1.
                const bool inside = x >= (1u >> shift) && x < (7u >> shift) && y >= (1u >> shift) && y < (5u >> shift);
                EXPECT_EQ(marks[plane][layout.bytesPerRow * y + x], inside) << plane << ": " << x << ", " << y;
            }
        }
    }
}

TEST(VideoTexture, GivesEachPixelOfAnOddPartOfAPackedRowTheChromaOfItsRow) {
    const MetalCanvas canvas{MetalCanvas::Extent{8, 1}};
    const Standard& standard = kStandards[0];
    for (const VideoFormat& format : {kVideoFormats[0], kVideoFormats[1]}) {
        SCOPED_TRACE(format.name);
        const auto texture = makeTexture(*canvas.as<IDrawDeviceTextureV2>(), format.format, 8, 1);
        ASSERT_EQ(texture->setYUVConversion({YUVConversion::kFullRange, standard.id}), resultOk);
        HostPlanes host{format, 8, 1};
        const auto update = [&](YCbCr code, std::array<int32, 4> rect) {
            // Fills the whole host row with one code, even outside the rectangle, so pixels beyond
            // the part would show the new colour if they were copied too.
            format.fill(host.planes[0], [&](uint32, uint32) { return code; });
            ASSERT_EQ(texture->updatePlanes(host.planes.data(), 1, rect.data()), resultOk);
        };
        const YCbCr grey{50, 128, 128}, changed{200, 90, 170};
        update(grey, {0, 0, 8, 1});
        // Pixels 1 and 4 lose their partners to the edges of the part; each takes its missing chroma from within.
        update(changed, {1, 0, 4, 1});
        const Picture picture = drawn(canvas, texture.get(), 8, 1);
        for (int x = 0; x < 8; ++x) {
            // The part covers pixels 1 to 4. Pixels 0 and 5 must stay grey although each forms a
            // chroma pair with a changed neighbour.
            const YCbCr expected = x >= 1 && x < 5 ? changed : grey;
            EXPECT_LE(largestDifference(picture.at(x, 0), decode(expected, standard, false)), 2) << x;
        }
    }
}

} // namespace
} // namespace Korvalune::Testing

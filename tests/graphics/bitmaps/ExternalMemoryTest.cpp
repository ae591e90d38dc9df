/*
 * Checks bitmaps laid over memory that the host provides, and the pixel view that reads them. The
 * fixture passes a release callback that logs into a list, so a test can tell when the memory is
 * given back and how often. Raw bytes, locked pixels and drawn pixels are compared separately,
 * since a conversion may touch one and not the others. The last test covers the pixel view of
 * bitmaps that are thin, cannot be locked or are null.
 */
#include "graphics/BitmapPixelAccess.h"
#include "tests/graphics/bitmaps/BitmapFixture.h"

namespace Korvalune::Testing {
namespace {

class ExternalMemory : public BitmapFixture {
protected:
    using Releases = std::vector<std::pair<void*, uint64>>;

    IPtr<IBitmap> wrap(const ExternalBitmapDescription& description, void* pixels, uint64 size) {
        // Captures nothing and reaches the list through context, the address handed over as the
        // last argument below.
        const auto note = [](void* released, uint64 releasedSize, void* context) {
            static_cast<Releases*>(context)->emplace_back(released, releasedSize);
        };
        return adopt(maker->createExternalMemoryBitmap(description, pixels, size, note, &releases));
    }

    const IPtr<IBitmapFactory3> maker = query<IBitmapFactory3>(factory);
    Releases releases;
};

TEST_F(ExternalMemory, IsShownAndLockedInEachFormat) {
    using Bytes = std::array<uint8, 4>;
    const std::pair<PixelFormat, Bytes> cases[] = {{kARGB, {0x80, 0x40, 0x20, 0x10}},
                                                   {kRGBA, {0x40, 0x20, 0x10, 0x80}},
                                                   {kABGR, {0x80, 0x10, 0x20, 0x40}},
                                                   {kBGRA, {0x10, 0x20, 0x40, 0x80}}};
    for (const auto& [format, stored] : cases) {
        SCOPED_TRACE(format);
        Bytes memory = stored;
        const auto bitmap = wrap({1, 1, 4, format, true}, memory.data(), 4);
        EXPECT_EQ(drawn(bitmap, 1, 1), Pixels{0x80402010});
        {
            // The straight view undoes the premultiplication: 0x40 * 255 / 0x80 = 127.5 reads as
            // 0x80. The memory must still hold its first bytes once this scope has closed the
            // view.
            const BitmapPixelAccess access{bitmap.get(), kStraight};
            const uint8* pixel = access.pixel;
            EXPECT_EQ((Bytes{pixel[access.alpha], pixel[access.red], pixel[access.green], pixel[access.blue]}),
                      (Bytes{0x80, 0x80, 0x40, 0x20}));
        }
        EXPECT_EQ(memory, stored);
        paintCornerBlue(bitmap);
        EXPECT_EQ(drawn(bitmap, 1, 1), Pixels{kBlue});
    }
}

TEST_F(ExternalMemory, WithStraightAlphaIsNotConverted) {
    uint32 memory = 0x40FF0000;
    const auto bitmap = wrap({1, 1, 4, kBGRA, false}, &memory, 4);
    EXPECT_EQ(pixelsOf(bitmap, kStraight), Pixels{0x40FF0000});
    EXPECT_EQ(memory, 0x40FF0000u);
    // Drawing premultiplies: red 0xFF at alpha 0x40 becomes 0x40, while the memory keeps 0xFF.
    EXPECT_EQ(drawn(bitmap, 1, 1), Pixels{0x40400000});
}

TEST_F(ExternalMemory, IsReleasedOnceWhenItsLastImageGoes) {
    uint32 memory[8] = {};
    // Three pixels take 12 of the 16 bytes in a row, so row 1 starts at memory[4], not memory[3].
    auto bitmap = wrap({3, 2, 16, kBGRA, true}, memory, sizeof memory);
    auto image = share(imageOf(bitmap));
    const BitmapUUID id = idOf(bitmap);
    lock(bitmap, kAsStored);
    query<IQuartzBitmap>(bitmap)->invalidate();
    EXPECT_EQ(idOf(bitmap), id);
    EXPECT_EQ(lock(bitmap, kWrite)->getAddress(1), &memory[4]);
    EXPECT_NE(idOf(bitmap), id);
    EXPECT_FALSE(part(bitmap, {0, 0, 1, 1}));
    EXPECT_EQ(copy(bitmap, blank(3, 2)), resultInvalidArgument);

    // The image still needs the memory, so the release has to wait for it.
    bitmap = nullptr;
    EXPECT_TRUE(releases.empty());
    image = nullptr;
    EXPECT_EQ(releases, (Releases{{memory, sizeof memory}}));

    // Without a release function the memory is freed, as the leak checker confirms.
    EXPECT_TRUE(adopt(maker->createExternalMemoryBitmap({1, 1, 4, kBGRA, true}, std::malloc(4), 4, nullptr, nullptr)));
}

TEST_F(ExternalMemory, ThatDoesNotCoverItsDescriptionStaysTheHosts) {
    uint32 memory[8] = {};
    // In turn: no width, no height, no stride, a stride of 12 for 16 bytes of pixels, 48 bytes out
    // of 32, and two products of 2^32 that would wrap to 0 in 32 bits.
    const ExternalBitmapDescription descriptions[] = {{0, 2, 16}, {4, 0, 16},      {4, 2, 0},      {4, 2, 12},
                                                      {4, 3, 16}, {1 << 30, 1, 4}, {1, 4, 1 << 30}};
    for (const auto& description : descriptions)
        EXPECT_FALSE(wrap(description, memory, sizeof memory));
    EXPECT_FALSE(wrap({4, 2, 16}, nullptr, sizeof memory));
    EXPECT_TRUE(releases.empty());

    // This size fits, so the memory changes hands before the format is refused, and the callback
    // runs although no bitmap comes back.
    EXPECT_FALSE(wrap({4, 2, 16, kBGRA + 1}, memory, sizeof memory));
    EXPECT_EQ(releases.size(), 1u);
}

using PixelAccess = BitmapFixture;

TEST_F(PixelAccess, AddressesPixelsOrSaysThatThereAreNone) {
    const auto bitmap = filled(2, {0, 0, 0, kGreen});
    const BitmapPixelAccess access{bitmap.get(), kAsStored};
    EXPECT_EQ(access.address(1, 1)[access.green], 0xFF);

    // Sizes are cut to whole pixels: 0.5 gives 0 columns and 2.5 gives 2 rows. The lock succeeds,
    // but there is no pixel to point to.
    const BitmapPixelAccess thin{blank(0.5, 2.5).get(), kAsStored};
    EXPECT_TRUE(thin.width == 0 && thin.height == 2 && thin.accessor && !thin.pixel);
    const BitmapPixelAccess unlocked{adopt(query<IMacOSXBitmapFactory>(factory)->createIcon(nullptr)).get(), kAsStored};
    EXPECT_TRUE(unlocked.width == 512 && !unlocked.accessor && !unlocked.pixel);
    const BitmapPixelAccess none{nullptr, kAsStored};
    EXPECT_TRUE(none.width == 0 && !none.accessor && !none.pixel);
}

} // namespace
} // namespace Korvalune::Testing

/*
 * Checks bitmaps from their memory layout up to drawing from several threads. A bitmap may hold
 * pixels, a Quartz image or both, and many tests move it from one form to the other and compare
 * what locks, parts, copies and drawings then show. Pixels are stored premultiplied and become
 * straight only for the time of a straight lock, which makes an existing image stale. The tests
 * for icons and AppKit images come last and share a picture with a red row above a green one.
 */
#include "base/FVariant.h"
#include "graphics/IBitmapFilter.h"
#include "graphics/IDrawDevice.h"
#include "platform/drawing/Icon.h"
#include "platform/drawing/NSImage.h"
#include "tests/graphics/bitmaps/BitmapFixture.h"
#include "tests/support/Concurrently.h"

#include <atomic>
#include <cmath>
#include <functional>
#include <latch>
#include <thread>

namespace Korvalune::Testing {
namespace {

using Bitmaps = BitmapFixture;

// Alpha 0x80 scales the red 0xFF to 0x80, so the two forms of this color differ and a missing
// conversion shows.
constexpr uint32 kHalfRed = 0x80FF0000, kHalfRedStored = 0x80800000;

TEST_F(Bitmaps, HaveAlignedRowsOfZerosForEveryRowHandedOut) {
    const struct {
        double width, height;
        uint32 bytesPerRow, rows;
    } cases[] = {{10, 10, 64, 10}, {8, 1, 32, 1}, {0.25, 1, 32, 1}, {8.25, 2.5, 64, 3}, {2000, 600.1, 8000, 601}};
    for (const auto& [width, height, bytesPerRow, rows] : cases) {
        SCOPED_TRACE(width);
        const auto bitmap = blank(width, height);
        EXPECT_EQ(bitmap->getSize(), (VSize<double>{width, height}));
        const auto accessor = lock(bitmap, kStraight);
        EXPECT_EQ(accessor->getPixelFormat(), kBGRA);
        EXPECT_EQ(accessor->getBytesPerRow(), bytesPerRow);
        EXPECT_EQ(reinterpret_cast<uintptr_t>(accessor->getAddress(0)) % 4096, 0u);
        const auto* last = static_cast<const uint8*>(accessor->getAddress(rows - 1));
        // The count covers the padding of the last row as well as its pixels.
        EXPECT_EQ(std::count(last, last + bytesPerRow, 0), bytesPerRow);
        EXPECT_EQ(accessor->getAddress(rows), nullptr);
    }
}

TEST_F(Bitmaps, RefuseSizesThatCannotBeHad) {
    // The list has empty, negative and undefined sides, and sizes whose sides are finite but whose
    // memory cannot be had, such as 1e9 by 4e9. A width of 0.1 is refused although 0.25 is
    // accepted in the test above.
    const VSize<double> sizes[] = {{0, 10},       {10, -1},   {0.1, 10},   {NAN, 1},  {1, NAN},
                                   {INFINITY, 1}, {1, 1e300}, {0x1p62, 4}, {1e9, 4e9}};
    for (const auto& [width, height] : sizes)
        EXPECT_FALSE(blank(width, height)) << width << " x " << height;
}

TEST_F(Bitmaps, AreStraightFromTheFirstLockToTheLastUnlock) {
    const auto bitmap = blank(1, 1);
    // The accessor is a temporary, so the unlock at the end of this statement premultiplies the
    // pixel: with alpha 0x80, the values 0x80, 0x40 and 0x20 become 0x40, 0x20 and 0x10.
    firstPixel(lock(bitmap, kWrite)) = 0x80804020;
    const Pixels stored{0x80402010};
    EXPECT_EQ(pixelsOf(bitmap), stored);

    // Both locks share one straight state. If the second converted again, or the release of the
    // first converted back, the pixel would change under the lock that remains.
    auto first = lock(bitmap, kStraight), second = lock(bitmap, kWrite);
    EXPECT_EQ(firstPixel(second), 0x80804020);
    first = nullptr;
    EXPECT_EQ(firstPixel(second), 0x80804020);
    second = nullptr;
    EXPECT_EQ(pixelsOf(bitmap), stored);
}

TEST_F(Bitmaps, AreStraightInEveryRowHandedOut) {
    // The height of 2.5 gives three rows. A conversion that went by the truncated height would
    // miss the last one, and only 4 of the 6 pixels would be right.
    const auto bitmap = blank(2, 2.5);
    {
        const auto accessor = lock(bitmap, kAsStored | kWrite);
        for (uint32 row = 0; auto* pixels = static_cast<uint32*>(accessor->getAddress(row)); ++row)
            std::fill_n(pixels, 2, kHalfRedStored);
    }
    EXPECT_EQ(pixelsOf(bitmap, kStraight), Pixels(6, kHalfRed));
    EXPECT_EQ(pixelsOf(bitmap), Pixels(6, kHalfRedStored));
}

TEST_F(Bitmaps, GetANewIdWithTheImageAfterAChange) {
    const auto bitmap = blank(2, 2);
    for (const uint32 flags : {kStraight, kAsStored, kWrite, kAsStored | kWrite}) {
        // The reference keeps the old image alive, so a new image cannot get its address and pass
        // for the same one.
        const auto image = share(imageOf(bitmap));
        // The id of a bitmap made just now is the newest so far; a changed bitmap has to get one
        // above it, not merely a different one.
        const BitmapUUID id = idOf(bitmap), newest = idOf(blank(1, 1));
        lock(bitmap, flags);
        // The lock alone does not change the id. It changes when the next line asks for an image
        // and a new one is made, so these three checks must stay in this order.
        EXPECT_EQ(idOf(bitmap), id);
        // Just the premultiplied lock without writing leaves the image alone. A straight lock
        // converts the pixels even if nothing is written.
        EXPECT_EQ(image == imageOf(bitmap), flags == kAsStored) << flags;
        EXPECT_TRUE(flags == kAsStored ? idOf(bitmap) == id : idOf(bitmap) > newest) << flags;
    }
}

TEST_F(Bitmaps, OverAnImageKeepItAndEveryLaterDrawing) {
    const auto image = share(imageOf(filled(2, {kRed, kGreen, kHalfRedStored, 0})));
    const auto bitmap = overImage(image.get());
    EXPECT_EQ(image, imageOf(bitmap));
    EXPECT_EQ(query<IQuartzBitmap>(bitmap)->createBitmapContext(), nullptr);
    paintCornerBlue(bitmap);
    // The bitmap has pixels by now, so this call must not load the image again and wipe out the
    // blue corner.
    query<IQuartzBitmap>(bitmap)->ensurePixels();
    EXPECT_EQ(drawn(bitmap, 2, 2), (Pixels{kBlue, kGreen, kHalfRedStored, 0}));
    // A second bitmap over the same image still shows red, so the paint went into the first
    // bitmap's own pixels and not into the image.
    EXPECT_EQ(pixelsOf(overImage(image.get()), kStraight), (Pixels{kRed, kGreen, kHalfRed, 0}));
    EXPECT_FALSE(overImage(nullptr));
}

TEST_F(Bitmaps, TileFromTheOriginWithinTheRectangle) {
    const auto drawer = query<IQuartzBitmapDrawer>(filled(2, {kRed, kGreen}));
    const auto tile = [&](CGContextRef context) { drawer->drawTiled(context, {1, 0, 3, 1}); };
    // Tiles are laid from x = 0 and the rectangle only cuts them out. Column 1 is therefore green;
    // tiles laid from the rectangle's edge would make it red.
    EXPECT_EQ(painted(5, 1, tile), (Pixels{0, kGreen, kRed, kGreen, 0}));
}

TEST_F(Bitmaps, MakeLaterImagesInTheirOwnColorSpace) {
    const auto first = adopt(CGColorSpaceCreateDeviceRGB()), second = adopt(CGColorSpaceCreateDeviceRGB());
    const auto bitmap = query<IQuartzBitmap>(blank(1, 1));
    bitmap->setColorSpace(nullptr);
    // Without a color space of its own, the bitmap uses the one of the factory.
    EXPECT_EQ(CGImageGetColorSpace(bitmap->getCGImage()), colorSpace);
    bitmap->setColorSpace(first.get());
    bitmap->setColorSpace(second.get());
    // Discards the image made for the check above, so that the next one is made in the space set
    // last.
    bitmap->invalidate();
    EXPECT_EQ(second, CGImageGetColorSpace(bitmap->getCGImage()));
    // The bitmap has to give up its reference to a color space when another replaces it.
    EXPECT_EQ(CFGetRetainCount(first.get()), 1);
}

TEST_F(Bitmaps, GivePartsThatAreTransparentOutsideTheSource) {
    constexpr uint32 a = 0xFF000001, b = 0xFF000002, c = 0xFF000003, d = kHalfRedStored;
    const auto source = filled(2, {a, b, c, d});
    // An origin is rounded down, not towards zero: 0.5 becomes 0 and -0.5 becomes -1, which moves
    // a to the last of the four pixels. A size is rounded up, so 1.5 gives two rows. An empty list
    // means that no bitmap is made, as for a rectangle that misses the source or is not finite.
    const std::pair<VRect<double>, Pixels> cases[] = {
        {{1, 0, 1, 2}, {b, d}},
        {{1, 1, 2, 2}, {d, 0, 0, 0}},
        {{-1, -1, 3, 2}, {0, 0, 0, 0, a, b}},
        {{0.5, 1.5, 2, 1.5}, {c, d, 0, 0}},
        {{-0.5, -0.5, 2, 2}, {0, 0, 0, a}},
        {{2, 0, 1, 1}, {}},
        {{0, -1, 1, 1}, {}},
        {{1, 1, -0.5, 1}, {}},
        {{NAN, 0, 1, 1}, {}},
        {{-1e300, 0, 2e300, 1}, {}},
        {{0, 0, 1, INFINITY}, {}},
    };
    for (const auto& [rect, expected] : cases) {
        EXPECT_EQ(pixelsOf(part(source, rect)), expected) << rect.x << ", " << rect.y;
        // The same cuts from a bitmap that holds only an image must give the same pixels.
        EXPECT_EQ(pixelsOf(part(overImage(imageOf(source)), rect)), expected) << rect.x << ", " << rect.y;
    }
    EXPECT_EQ(pixelsOf(part(source, {1, 1, 1, 1}), kStraight), Pixels{kHalfRed});
    EXPECT_FALSE(part(nullptr, {0, 0, 1, 1}));
}

TEST_F(Bitmaps, CopyPixelsBetweenEqualSizes) {
    const auto source = filled(1, {kGreen, kHalfRedStored}), destination = blank(1, 2);
    // Makes an image before the copy. If the copy left it in place, the drawing below would show
    // the old, empty picture.
    imageOf(destination);
    const BitmapUUID id = idOf(destination);
    EXPECT_EQ(copy(source, destination), resultOk);
    EXPECT_EQ(drawn(destination, 1, 2), pixelsOf(source));
    // Read after the drawing, because a new id comes with the new image.
    EXPECT_NE(idOf(destination), id);
    EXPECT_EQ(copy(source, source), resultOk);
    EXPECT_EQ(pixelsOf(destination, kStraight), (Pixels{kGreen, kHalfRed}));

    EXPECT_EQ(copy(source, blank(2, 2)), resultInvalidArgument);
    EXPECT_EQ(copy(source, nullptr), resultInvalidArgument);
}

TEST_F(Bitmaps, CopyPixelsToAndFromBitmapsThatHoldOnlyAnImage) {
    const auto source = filled(1, {kGreen, kHalfRedStored});
    const auto fromImage = blank(1, 2);
    EXPECT_EQ(copy(overImage(imageOf(source)), fromImage), resultOk);
    EXPECT_EQ(pixelsOf(fromImage), pixelsOf(source));

    const auto toImage = overImage(imageOf(filled(1, {kBlue, kBlue})));
    EXPECT_EQ(copy(source, toImage), resultOk);
    EXPECT_EQ(drawn(toImage, 1, 2), pixelsOf(source));
    // One by two against two by one: the number of pixels is equal, so the sides themselves have
    // to be compared.
    EXPECT_EQ(copy(overImage(imageOf(source)), overImage(imageOf(filled(2, {kBlue, kBlue})))), resultInvalidArgument);
}

TEST_F(Bitmaps, AreDrawnAndCutConcurrently) {
    constexpr int kThreads = 4;
    constexpr uint64 kOwner = 11;
    const auto cache = query<IQuartzCacheFactory>(graphics);
    // The entry for this owner is held through all rounds, so the drawings have a cache to share,
    // and is released after the last threads have ended.
    cache->retainCacheEntry(kOwner);
    const Pixels expected{kRed, kGreen};
    for (int round = 0; round < 50; ++round) {
        // Even rounds start from a bitmap that holds only an image, so its pixels are first made
        // while other threads draw and cut it.
        const auto bitmap = round % 2 ? filled(2, expected) : overImage(imageOf(filled(2, expected)));
        std::latch start{kThreads};
        // Declared after the bitmap and the latch, so the threads are joined before either is
        // destroyed at the end of a round.
        std::vector<std::jthread> threads;
        for (int i = 0; i < kThreads; ++i) {
            threads.emplace_back([&] {
                // No thread goes on until all four have arrived, which brings the first uses of
                // the bitmap close together.
                start.arrive_and_wait();
                EXPECT_EQ(drawn(bitmap, 2, 1, kOwner), expected);
                EXPECT_EQ(pixelsOf(part(bitmap, {0, 0, 2, 1})), expected);
                EXPECT_EQ(pixelsOf(bitmap), expected);
            });
        }
    }
    cache->releaseCacheEntry(kOwner);
}

/// Six threads draw one bitmap in every way that reads its image, each on a device of its own, while a seventh
/// converts the bitmap's pixels to straight alpha and back, which makes its image stale. What is drawn meanwhile may
/// show either state, but every image that a draw reads lives until it is done, and afterwards every device shows the
/// bitmap as it is.
TEST_F(Bitmaps, StayAliveForThreadsThatDrawThemWhileAnotherConvertsTheirPixels) {
    constexpr int kDrawers = 6;
    constexpr int kConversions = 2000;
    constexpr double kSide = 8;
    // Half transparent, so the two states differ: 0x80800000 as stored, 0x80FF0000 while straight.
    // An opaque color would be the same in both.
    const Pixels stored(size_t{8 * 8}, kHalfRedStored);
    using Draw = void (*)(IDrawDevice&, IBitmap*);
    const Draw draws[] = {
        [](IDrawDevice& device, IBitmap* shared) {
            device.drawBitmap(shared, {0, 0, kSide, kSide}, {0, 0}, 1);
        },
        [](IDrawDevice& device, IBitmap* shared) {
            device.drawBitmapStretched(shared, {0, 0, kSide, kSide}, 1);
        },
        [](IDrawDevice& device, IBitmap* shared) {
            query<IDrawDeviceExt1>(&device)->fillRectWithBitmap({0, 0, kSide, kSide}, shared, 1);
        },
        [](IDrawDevice& device, IBitmap* shared) {
            // Opaque red through the mask's alpha gives the bitmap's own pixels.
            device.saveGlobalState();
            query<IDrawDeviceExt1>(&device)->setClippingMask(shared, {0, 0, kSide, kSide}, nullptr, false);
            device.setBrushColor(kRed);
            device.drawRect({0, 0, kSide, kSide}, kFill);
            // Otherwise the mask and the brush color would still apply to the next round on this
            // device.
            device.restoreGlobalState();
        },
    };
    // The accessor is dropped at once, so one call converts the pixels to straight alpha and back.
    const auto straightLock = [&](const IPtr<IBitmap>& shared) { lock(shared, kStraight); };
    // Reading the output makes the filter work on the shared bitmap. The result itself is not
    // looked at, only that there is one.
    const auto desaturate = [&](const IPtr<IBitmap>& shared) {
        const auto filter = adopt(graphics->getBitmapFilterFactory()->createFilter("Desaturate"));
        filter->setParameter("Bitmap", FVariant(static_cast<FUnknown*>(shared.get())));
        FVariant output;
        EXPECT_EQ(filter->getParameter("Bitmap", output, IBitmapFilter::kOutput), resultOk);
    };
    const std::function<void(const IPtr<IBitmap>&)> conversions[] = {straightLock, desaturate};

    for (const auto& convert : conversions) {
        for (const bool fromImage : {false, true}) {
            const auto shared = fromImage ? overImage(imageOf(filled(8, stored))) : filled(8, stored);
            std::atomic<bool> converting{true};
            // Sized before the threads start, so each drawer can write its own element without a
            // lock.
            std::vector<Pixels> last(kDrawers);
            concurrently(kDrawers + 1, [&](int index) {
                if (index == kDrawers) {
                    for (int round = 0; round < kConversions; ++round)
                        convert(shared);
                    // Cleared after the last conversion, so a drawer that sees it cleared draws
                    // the bitmap in its final state.
                    converting = false;
                    return;
                }
                // Six drawers share four ways of drawing, so indices 4 and 5 repeat the first two.
                const Draw draw = draws[index % std::size(draws)];
                const auto target = blank(kSide, kSide);
                const auto device = adopt(graphics->createOffscreenDrawDevice(target.get()));
                while (converting) {
                    device->clearRect({0, 0, kSide, kSide});
                    draw(*device, shared.get());
                }
                // The drawing above may have caught the straight state, so the one that counts is
                // made afresh. Without clearing, half transparent red would add up: 0x80 over 0x80
                // gives an alpha of about 0xC0.
                device->clearRect({0, 0, kSide, kSide});
                draw(*device, shared.get());
                last[index] = pixelsOf(target);
            });
            // The thousands of conversions must not drift: 0x80 becomes 0xFF and has to return to
            // 0x80 each time.
            EXPECT_EQ(pixelsOf(shared), stored);
            for (int index = 0; index < kDrawers; ++index)
                EXPECT_EQ(last[index], stored) << "drawer " << index << (fromImage ? ", from an image" : "");
        }
    }
}

// The members build on one another in the order of their declaration: the image is made from the
// stripes and the icon from the image. The different rows show at once if a picture is upside
// down.
class SystemImages : public BitmapFixture {
protected:
    const IPtr<IMacOSXBitmapFactory> macFactory = query<IMacOSXBitmapFactory>(factory);
    const Pixels stripes{kRed, kRed, kGreen, kGreen};
    const IPtr<CGImage> image = share(imageOf(filled(2, stripes)));
    const IPtr<Icon> icon = adopt(IconCreateWithCGImage(image.get()));
};

TEST_F(SystemImages, AppKitImagesGiveTheirRepresentation) {
    const auto convert = [&](CGImageRef shown) {
        return adopt(macFactory->createFromNSImage(adopt(NSImage::createWithCGImage(shown)).get()));
    };
    EXPECT_EQ(pixelsOf(convert(image.get())), stripes);
    // An AppKit image without a representation gives no bitmap, and neither does a null pointer
    // below.
    EXPECT_FALSE(convert(nullptr));
    EXPECT_EQ(macFactory->createFromNSImage(nullptr), nullptr);
}

TEST_F(SystemImages, IconsArePlottedUntilTheyHaveAnImage) {
    const auto bitmap = adopt(macFactory->createIcon(icon.get()));
    EXPECT_EQ(icon, query<IMacOSXIcon>(bitmap)->getIconRef());
    EXPECT_EQ(bitmap->getSize(), (VSize<double>{512, 512}));
    // Drawing plots the icon directly and does not give the bitmap an image, so the refusals below
    // must be checked before anything locks it.
    EXPECT_EQ(drawn(bitmap, 2, 2), stripes);
    EXPECT_EQ(imageOf(bitmap), nullptr);
    EXPECT_FALSE(part(bitmap, {0, 0, 1, 1}));
    EXPECT_EQ(copy(bitmap, adopt(macFactory->createIcon(icon.get()))), resultInvalidArgument);

    // This lock renders the icon at its full size of 512 by 512. From then on the bitmap has
    // pixels, and an image can be made of them.
    const Pixels rendering = pixelsOf(bitmap);
    ASSERT_EQ(rendering.size(), 512u * 512);
    EXPECT_EQ(rendering.front(), kRed);
    EXPECT_EQ(rendering.back(), kGreen);
    EXPECT_NE(imageOf(bitmap), nullptr);
    EXPECT_TRUE(samePixels(drawn(bitmap, 512, 512), rendering));
}

TEST_F(SystemImages, IconsThatWereDrawnIntoShowOnlyTheDrawing) {
    const auto bitmap = adopt(macFactory->createIcon(icon.get()));
    // Preparing the pixels for painting does not plot the icon, unlike a lock, so the rest of the
    // bitmap stays transparent.
    paintCornerBlue(bitmap);
    Pixels expected(512 * 512);
    expected[0] = kBlue;
    EXPECT_TRUE(samePixels(drawn(bitmap, 512, 512), expected));
}

TEST_F(SystemImages, ANullIconHasNoPixels) {
    // The bitmap itself is still created; it just cannot be locked, and drawing it leaves the
    // context untouched.
    const auto bitmap = adopt(macFactory->createIcon(nullptr));
    EXPECT_FALSE(lock(bitmap, kAsStored));
    EXPECT_EQ(drawn(bitmap, 1, 1), Pixels{0});
}

} // namespace
} // namespace Korvalune::Testing

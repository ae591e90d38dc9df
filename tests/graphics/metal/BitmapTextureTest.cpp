/*
 * Checks when a drawn bitmap's texture is reused, uploaded again or dropped, and that its colours
 * come out right. The tests draw whole frames through MetalCanvas, look at single pixels of the
 * resulting pictures, and compare the device's upload count with an earlier reading.
 * ChangedWhileRead is a bitmap that alters its own content at the end of its first read, to reach
 * a case that would otherwise depend on the timing of threads.
 */
#include "base/FUnknownImpl.h"
#include "tests/graphics/metal/MetalCanvas.h"

#include <array>

namespace Korvalune::Testing {
namespace {

uint64 uploads(const MetalCanvas& canvas) {
    return canvas.gpu->statistics().textureUploads;
}

TEST(BitmapTexture, IsUploadedOncePerContent) {
    const MetalCanvas canvas{8};
    const auto bitmap = canvas.bitmap({2, {kRed, kGreen, kBlue, kWhite}});
    // Draws one bitmap in three ways, at its own size, stretched and tiled, so that all of them
    // have to share one texture.
    const auto draw = [&](const Canvas&) {
        canvas->drawBitmap(bitmap.get(), {0, 0, 2, 2}, {}, 1);
        canvas->drawBitmapStretched(bitmap.get(), {2, 0, 4, 4}, 1);
        canvas.as<IDrawDeviceExt1>()->fillRectWithBitmap({0, 4, 8, 4}, bitmap.get(), 1);
    };
    const Picture first = canvas.frame(draw);
    EXPECT_EQ(first.at(0, 0), kRed);
    // The stretched bitmap covers x from 2 to 6 and y from 0 to 4, so (5, 3) lies in its lower
    // right quarter, the white pixel.
    EXPECT_EQ(first.at(5, 3), kWhite);
    EXPECT_EQ(first.at(7, 7), kWhite);

    const uint64 before = uploads(canvas);
    EXPECT_EQ(canvas.frame(draw), first);
    EXPECT_EQ(uploads(canvas), before);

    *static_cast<Color*>(adopt(bitmap->lockPixels(IBitmap::kLockWrite))->getAddress(0)) = kBlack;
    EXPECT_EQ(canvas.frame(draw).at(0, 0), kBlack);
    // One upload serves all three draws of the changed bitmap.
    EXPECT_EQ(uploads(canvas), before + 1);
}

TEST(BitmapTexture, StretchingOrTilingNoBitmapDrawsNothingAndSucceeds) {
    const MetalCanvas canvas{8};
    const Picture drawn = canvas.frame([&](const Canvas&) {
        EXPECT_EQ(canvas->drawBitmapStretched(nullptr, {0, 0, 8, 8}, 1), resultOk);
        EXPECT_EQ(canvas.as<IDrawDeviceExt1>()->fillRectWithBitmap({0, 0, 8, 8}, nullptr, 1), resultOk);
        // Drawing one at its own size has no texture to draw, and says so.
        EXPECT_EQ(canvas->drawBitmap(nullptr, {0, 0, 2, 2}, {}, 1), resultFalse);
    });
    EXPECT_EQ(drawn.inkedBounds(), VRect<double>{});
}

/// Reads through to a library bitmap, and writes a new top left pixel into it once the first read ends: as if another
/// thread changed the bitmap just as it was uploaded.
class ChangedWhileRead final : public Implements<Directly<IBitmap, IBitmapUUID>> {
public:
    explicit ChangedWhileRead(IPtr<IBitmap> inner) : inner(std::move(inner)) {}

    VSize<double> getSize() override { return inner->getSize(); }
    IBitmapPixelAccessor* lockPixels(uint32 flags) override {
        // Only the first reader is given the bitmap to change; the exchange leaves null for later
        // ones, so the content changes once.
        return new Reader(adopt(inner->lockPixels(flags)), std::exchange(pending, nullptr));
    }
    BitmapUUID getUUID() override { return query<IBitmapUUID>(inner)->getUUID(); }

private:
    class Reader final : public Implements<Directly<IBitmapPixelAccessor>> {
    public:
        Reader(IPtr<IBitmapPixelAccessor> lock, IBitmap* change) : lock(std::move(lock)), change(change) {}
        ~Reader() override {
            // The read has to end before the write lock is taken, so that the change comes after
            // everything the reader saw.
            lock = nullptr;
            if (change)
                *static_cast<Color*>(adopt(change->lockPixels(IBitmap::kLockWrite))->getAddress(0)) = kBlack;
        }

        PixelFormat getPixelFormat() override { return lock->getPixelFormat(); }
        uint32 getBytesPerRow() override { return lock->getBytesPerRow(); }
        void* getAddress(uint32 row) override { return lock->getAddress(row); }

    private:
        IPtr<IBitmapPixelAccessor> lock;
        // Holds no reference: the bitmap is kept alive by the ChangedWhileRead that made this
        // reader.
        IBitmap* change;
    };

    IPtr<IBitmap> inner;
    // Here inner is the member, not the constructor's parameter, which has been moved from by
    // then. It must be declared first to be set already.
    IBitmap* pending = inner.get();
};

TEST(BitmapTexture, IsNotKeptWhenItsBitmapChangedDuringTheUpload) {
    const MetalCanvas canvas{2};
    const auto bitmap = makeOwned<ChangedWhileRead>(canvas.bitmap({2, {kRed, kGreen, kBlue, kWhite}}));
    const auto draw = [&](const Canvas&) { canvas->drawBitmap(bitmap.get(), {0, 0, 2, 2}, {}, 1); };
    EXPECT_EQ(canvas.frame(draw).at(0, 0), kRed) << "read before the change";
    // The first frame's texture was filled before the change, so it must not be used for a second
    // frame.
    EXPECT_EQ(canvas.frame(draw).at(0, 0), kBlack) << "the picture from before the change was kept";
    const uint64 before = uploads(canvas);
    EXPECT_EQ(canvas.frame(draw).at(0, 0), kBlack);
    EXPECT_EQ(uploads(canvas), before) << "the changed bitmap is kept once it has been read whole";
}

TEST(BitmapTexture, ShowsTheTrueColoursOfHostMemoryInAnyOrder) {
    using Bytes = std::array<uint8, 4>;
    // 0x80402010 premultiplied, stored in each order, and the same colour with straight alpha.
    const struct {
        PixelFormat format;
        // Straight colours are multiplied by alpha when drawn: 0x80 * 0x80 / 0xFF is about 0x40,
        // and likewise 0x40 gives 0x20 and 0x20 gives 0x10.
        bool premultiplied;
        Bytes stored;
    } cases[] = {{kARGB, true, {0x80, 0x40, 0x20, 0x10}},  {kRGBA, true, {0x40, 0x20, 0x10, 0x80}},
                 {kABGR, true, {0x80, 0x10, 0x20, 0x40}},  {kBGRA, true, {0x10, 0x20, 0x40, 0x80}},
                 {kARGB, false, {0x80, 0x80, 0x40, 0x20}}, {kRGBA, false, {0x80, 0x40, 0x20, 0x80}},
                 {kABGR, false, {0x80, 0x20, 0x40, 0x80}}, {kBGRA, false, {0x20, 0x40, 0x80, 0x80}}};
    const MetalCanvas canvas{1};
    const auto maker = query<IBitmapFactory3>(canvas.factory->getBitmapFactory());
    // Copies each case, because the bitmap needs a writable pointer and the table is const. The
    // copy outlives the bitmap, which is declared inside the loop.
    for (auto [format, premultiplied, stored] : cases) {
        // Nothing to free when the bitmap is done with the memory, as that belongs to the loop's
        // copy.
        const auto keep = [](void*, uint64, void*) {};
        const auto bitmap =
            adopt(maker->createExternalMemoryBitmap({1, 1, 4, format, premultiplied}, stored.data(), 4, keep, nullptr));
        const Picture drawn = canvas.frame([&](const Canvas&) {
            // The colour is translucent, so it must land on a cleared target to come back
            // unblended.
            canvas->clearRect({0, 0, 1, 1});
            canvas->drawBitmap(bitmap.get(), {0, 0, 1, 1}, {}, 1);
        });
        // Compared channel by channel, as a rounding difference of 1 in a high channel would be a
        // large one in the whole number.
        for (const int shift : {24, 16, 8, 0})
            EXPECT_NEAR(drawn.at(0, 0) >> shift & 0xFF, 0x80402010 >> shift & 0xFF, 1)
                << format << ", premultiplied " << premultiplied << ", shift " << shift;
    }
}

TEST(BitmapTexture, IsDroppedWhenUnusedForTwentyOneFramesOrWithItsDevice) {
    const MetalCanvas canvas{2};
    const auto bitmap = canvas.bitmap({1, {kRed}});
    const auto draw = [&](const Canvas&) { canvas->drawBitmap(bitmap.get(), {0, 0, 1, 1}, {}, 1); };
    const auto idle = [](const Canvas&) {};
    // Unused textures are looked for every 120th frame.
    const auto framesTo = [&](int last) {
        // Draws one frame fewer than last, so that the caller's next frame is the one with that
        // number, counted from the present one.
        for (int frame = 1; frame < last; ++frame)
            canvas.frame(idle);
    };
    framesTo(100);
    canvas.frame(draw);
    const uint64 drawn = uploads(canvas);
    // Twenty idle frames, 101 to 120, then the draw at 121: the check at the 120th finds the
    // texture unused for 20 frames and keeps it.
    framesTo(121 - 100);
    canvas.frame(draw);
    EXPECT_EQ(uploads(canvas), drawn) << "unused for 20 frames at the 120th";
    // Now 119 idle frames, 122 to 240, so the check at the 240th drops the texture and the draw at
    // 241 uploads it again.
    framesTo(241 - 121);
    canvas.frame(draw);
    EXPECT_EQ(uploads(canvas), drawn + 1) << "unused for 119 frames at the 240th";

    // Another GPU's texture of the same content stays when the first GPU is let go.
    const MetalCanvas other{2};
    // Gives the second device a texture of its own before the first device is released.
    other.frame([&](const Canvas&) { other->drawBitmap(bitmap.get(), {0, 0, 1, 1}, {}, 1); });
    EXPECT_EQ(query<IMetalFactory>(canvas.factory)->releaseDevice(canvas.gpu.get()), resultOk);
    const uint64 released = uploads(canvas);
    EXPECT_EQ(other.frame([&](const Canvas&) { other->drawBitmap(bitmap.get(), {0, 0, 1, 1}, {}, 1); }).at(0, 0), kRed);
    EXPECT_EQ(uploads(canvas), released);
}

} // namespace
} // namespace Korvalune::Testing

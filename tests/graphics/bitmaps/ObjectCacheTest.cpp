/*
 * Checks the cache of Core Graphics images, first the registry alone and then the drawing that
 * fills it. The registry files images under an owner and a key, and counts how often each owner is
 * registered. Retain counts show which images it still holds.
 */
#include "graphics/quartz/CGObjectRegistry.h"
#include "tests/graphics/bitmaps/BitmapFixture.h"

namespace Korvalune::Testing {
namespace {

using ObjectCache = BitmapFixture;

TEST_F(ObjectCache, KeepsImagesWhileTheirOwnerIsRegistered) {
    const auto first = share(imageOf(blank(1, 1))), second = share(imageOf(blank(1, 1)));
    CGObjectRegistry registry;
    // Owner 7 is not registered yet, so this must store nothing; the retain count of 1 below
    // confirms it.
    registry.setObject(7, 1, second.get());
    // Owner 7 is registered twice and owner 8 once. Under key 1 the first image stays, although a
    // second one is offered.
    for (const uint64 owner : {7, 7, 8}) {
        registry.registerOwner(owner);
        registry.setObject(owner, 1, first.get());
        registry.setObject(owner, 1, second.get());
        registry.setObject(owner, 2, second.get());
    }
    registry.removeKey(2);
    EXPECT_EQ(CFGetRetainCount(second.get()), 1);

    registry.unregisterOwner(7);
    EXPECT_EQ(registry.getObject(7, 1), first);
    registry.unregisterOwner(7);
    // One call more than there were registrations; it must leave owner 8 alone.
    registry.unregisterOwner(7);
    EXPECT_FALSE(registry.getObject(7, 1));
    EXPECT_EQ(registry.getObject(8, 1), first);
    EXPECT_EQ(CFGetRetainCount(first.get()), 2);
}

TEST_F(ObjectCache, HoldsABitmapsCopyFromItsSecondDrawUntilItChanges) {
    constexpr uint64 kOwner = 7;
    const auto cache = query<IQuartzCacheFactory>(graphics);
    auto bitmap = filled(1, {kRed});
    // Kept as a number, so it can still be looked up after the bitmap is gone.
    const auto key = reinterpret_cast<uintptr_t>(query<IQuartzBitmap>(bitmap).get());
    const auto cached = [&] { return getCGObjectRegistry().getObject(kOwner, key); };
    // Clearing the bitmap has to come last, since the other steps draw it.
    const std::function<void()> changes[] = {
        [&] { lock(bitmap, kWrite); },
        [&] { query<IQuartzBitmap>(bitmap)->ensurePixels(); },
        [&] { query<IQuartzBitmap>(bitmap)->invalidate(); },
        [&] {
            EXPECT_EQ(cache->releaseCacheEntry(kOwner), resultOk);
            cache->retainCacheEntry(kOwner);
        },
        [&] { bitmap = nullptr; },
    };

    EXPECT_EQ(cache->retainCacheEntry(kOwner), resultOk);
    // The first draw only leaves a trace; the next one stores the copy. After each later change a
    // single draw is enough to store it again.
    EXPECT_EQ(drawn(bitmap, 1, 1, kOwner), Pixels{kRed});
    for (const auto& change : changes) {
        EXPECT_FALSE(cached());
        EXPECT_EQ(drawn(bitmap, 1, 1, kOwner), Pixels{kRed});
        lock(bitmap, kAsStored);
        EXPECT_TRUE(cached());
        change();
    }
    EXPECT_FALSE(cached());
    cache->releaseCacheEntry(kOwner);
}

} // namespace
} // namespace Korvalune::Testing

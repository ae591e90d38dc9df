/*
 * Uploads each bitmap content once per device and hands out shared references to the texture. A
 * lookup under the mutex either hits or registers an upload; the upload runs unlocked, and the
 * mutex is taken again to store its result. removeBitmap marks contents that are still uploading,
 * and endUpload passes that mark to getTexture. Insertions and removals keep totalBytes in step
 * with the entries, and trim relies on that sum.
 */
#include "graphics/metal/BitmapTextureCache.h"

#include "graphics/UpwardCalls.h"
#include "graphics/metal/TextureImplM.h"

#include <atomic>

namespace Korvalune::Graphics::Metal {

namespace {

// An entry last used in frame 100 goes once removeUnusedSince is called with frame 121.
constexpr uint64 kMaxUnusedFrames = 21;
constexpr uint64 kMaxBytes = uint64{1000} << 20;

// Lives outside the cache because instance() reads it after the cache has been destroyed.
std::atomic<bool> destroyed{false};

} // namespace

BitmapTextureCache* BitmapTextureCache::instance() {
    static BitmapTextureCache cache;
    return destroyed ? nullptr : &cache;
}

BitmapTextureCache::~BitmapTextureCache() {
    destroyed = true;
}

IPtr<IMetalTexture> BitmapTextureCache::getTexture(IBitmap* bitmap, MTLDevice& device, const IMetalTexture* target,
                                                   uint64 frame) {
    const auto identity = query<IBitmapUUID>(bitmap);
    if (!identity)
        return nullptr;
    const BitmapUUID before = identity->getUUID();
    {
        const std::lock_guard lock{mutex};
        auto& textures = devices[&device];
        if (const auto found = textures.find(before); found != textures.end()) {
            found->second.lastUsed = frame;
            return found->second.texture;
        }
        // Registered under the same lock as the failed lookup, so a removeBitmap that follows
        // finds the upload and can mark it.
        ++uploading[before];
    }
    IPtr<IMetalTexture> texture;
    try {
        texture = createTextureFromBitmap(bitmap, device);
    } catch (...) {
        const std::lock_guard lock{mutex};
        // Without this a failed upload would leave its content counted as uploading for good.
        endUpload(before);
        throw;
    }
    // Locking the pixels may have renewed the id.
    const BitmapUUID content = identity->getUUID();
    const std::lock_guard lock{mutex};
    const bool changed = endUpload(before);
    // If another thread stored the same content first, its entry stays; this texture is still
    // returned, but neither kept nor counted.
    if (texture && !changed && devices[&device].try_emplace(content, Entry{texture, target, frame}).second)
        totalBytes += texture->getTexture()->allocatedSize();
    return texture;
}

bool BitmapTextureCache::endUpload(BitmapUUID content) {
    const auto count = uploading.find(content);
    const bool changed = changedWhileUploading.contains(content);
    // The mark outlives all but the last upload: of two running when the content is dropped, both
    // learn of it.
    if (--count->second == 0) {
        uploading.erase(count);
        changedWhileUploading.erase(content);
    }
    return changed;
}

void BitmapTextureCache::removeBitmap(BitmapUUID content) {
    const std::lock_guard lock{mutex};
    if (uploading.contains(content))
        changedWhileUploading.insert(content);
    for (auto& [device, textures] : devices) {
        if (const auto node = textures.extract(content))
            totalBytes -= node.mapped().texture->getTexture()->allocatedSize();
    }
}

template <typename Condition>
void BitmapTextureCache::removeIf(Condition condition) {
    const std::lock_guard lock{mutex};
    for (auto& device : devices) {
        std::erase_if(device.second, [&](const auto& item) {
            const bool remove = condition(device.first, item.second);
            if (remove)
                totalBytes -= item.second.texture->getTexture()->allocatedSize();
            return remove;
        });
    }
    std::erase_if(devices, [](const auto& device) { return device.second.empty(); });
}

void BitmapTextureCache::removeDevice(const MTLDevice* device) {
    removeIf([&](const MTLDevice* owner, const Entry&) { return owner == device; });
}

void BitmapTextureCache::removeTarget(const IMetalTexture* target) {
    removeIf([&](const MTLDevice*, const Entry& entry) { return entry.target == target; });
}

void BitmapTextureCache::removeUnusedSince(const MTLDevice* device, uint64 frame) {
    removeIf([&](const MTLDevice* owner, const Entry& entry) {
        return owner == device && frame - entry.lastUsed >= kMaxUnusedFrames;
    });
}

void BitmapTextureCache::trim() {
    const std::lock_guard lock{mutex};
    if (totalBytes > kMaxBytes) {
        // Textures already handed out live on through their callers' references.
        devices.clear();
        totalBytes = 0;
    }
}

} // namespace Korvalune::Graphics::Metal

void Korvalune::Graphics::dropBitmapTextures(BitmapUUID content) noexcept {
    Metal::BitmapTextureCache::with([&](Metal::BitmapTextureCache& cache) { cache.removeBitmap(content); });
}

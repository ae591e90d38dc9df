#pragma once

#include "graphics/IBitmap.h"
#include "graphics/IMetal.h"
#include "platform/gpu/MTLDevice.h"

#include <mutex>
#include <unordered_map>
#include <unordered_set>

namespace Korvalune::Graphics::Metal {

/// GPU copies of bitmaps, per device and content id. May be used from any thread.
class BitmapTextureCache {
public:
    /// Runs `use` on the process's cache, unless the process is ending and the cache is gone.
    template <typename Use>
    static void with(Use use) {
        if (BitmapTextureCache* cache = instance())
            use(*cache);
    }

    /// The bitmap's texture, uploaded on first use; empty when it has no pixels or is too large.
    IPtr<IMetalTexture> getTexture(IBitmap* bitmap, MTLDevice& device, const IMetalTexture* target, uint64 frame);

    void removeBitmap(BitmapUUID content);
    void removeDevice(const MTLDevice* device);
    /// Drops the textures that were made for draws into a back buffer.
    void removeTarget(const IMetalTexture* target);
    void removeUnusedSince(const MTLDevice* device, uint64 frame);
    /// Drops everything once the cache has outgrown its cap.
    void trim();

private:
    struct Entry {
        IPtr<IMetalTexture> texture;
        const IMetalTexture* target;
        uint64 lastUsed;
    };

    static BitmapTextureCache* instance();
    ~BitmapTextureCache();

    template <typename Condition>
    void removeIf(Condition condition);
    /// Ends an upload that began under `content`; true when that content was dropped meanwhile.
    bool endUpload(BitmapUUID content);

    // Never held while a bitmap is called: bitmaps call in with their own mutex held, so uploads run outside it.
    // Nothing done under it calls back into the cache either (the textures that it releases are plain ones, whose end
    // touches no cache), so a plain mutex is enough: no thread ever takes it twice.
    std::mutex mutex;
    std::unordered_map<const MTLDevice*, std::unordered_map<BitmapUUID, Entry>> devices;
    uint64 totalBytes = 0;
    /// Contents being uploaded, with the number of uploads of each, and those of them that changed meanwhile: a
    /// texture read while its bitmap changed is drawn once but not kept.
    std::unordered_map<BitmapUUID, uint32> uploading;
    std::unordered_set<BitmapUUID> changedWhileUploading;
};

} // namespace Korvalune::Graphics::Metal

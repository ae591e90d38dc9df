#pragma once

#include "base/FRwLock.h"
#include "platform/drawing/CGImage.h"

#include <unordered_map>

namespace Korvalune::Graphics {

/// Converted copies of bitmap images, by cache owner and bitmap. May be used from any thread.
///
/// Images are released outside the lock, because the last release of one may call the host.
class CGObjectRegistry {
public:
    /// Owners are counted; the last `unregisterOwner` drops the owner's images, and a further one does nothing.
    void registerOwner(uint64 owner);
    void unregisterOwner(uint64 owner);

    /// Null when nothing is stored.
    IPtr<CGImage> getObject(uint64 owner, uint64 key);
    /// Stores nothing for an owner that is not registered, and keeps an image that is there already.
    void setObject(uint64 owner, uint64 key, CGImageRef image);
    /// Drops the key's image under every owner.
    void removeKey(uint64 key);
    /// Drops every owner.
    void clear();

private:
    using Images = std::unordered_map<uint64, IPtr<CGImage>>;

    struct Owner {
        uint32 count = 0;
        Images images;
    };

    using Owners = std::unordered_map<uint64, Owner>;

    Images::node_type extractOne(uint64 key);

    FRwLock lock{"FRwLock", false};
    Owners owners;
};

/// The process's registry. It is emptied when the library is unloaded, but stays usable for bitmaps that die later.
CGObjectRegistry& getCGObjectRegistry();

} // namespace Korvalune::Graphics

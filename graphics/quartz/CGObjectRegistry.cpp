/*
 * Caches converted images in a map of owners, each with its own map from key to image, under one
 * reader-writer lock. Lookups share the lock and changes take it alone. An owner has to be
 * registered before setObject will store anything for it.
 */
#include "graphics/quartz/CGObjectRegistry.h"

namespace Korvalune::Graphics {
namespace {

[[gnu::destructor]] void emptyRegistry() {
    getCGObjectRegistry().clear();
}

} // namespace

void CGObjectRegistry::registerOwner(uint64 owner) {
    const FWriteGuard guard{lock};
    ++owners[owner].count;
}

void CGObjectRegistry::unregisterOwner(uint64 owner) {
    // Declared before the guard so that it is destroyed after it: the images in the extracted node
    // are released once the lock is free.
    Owners::node_type removed;
    const FWriteGuard guard{lock};
    // An unknown owner stops the test before the decrement, so a count cannot pass below zero. For
    // an owner registered twice, the first call takes 2 to 1 and keeps the images, and the second
    // reaches 0 and extracts them.
    if (const auto found = owners.find(owner); found != owners.end() && --found->second.count == 0)
        removed = owners.extract(found);
}

IPtr<CGImage> CGObjectRegistry::getObject(uint64 owner, uint64 key) {
    const FReadGuard guard{lock};
    const auto found = owners.find(owner);
    if (found == owners.end())
        return nullptr;
    const Images& images = found->second.images;
    const auto image = images.find(key);
    // The copy takes its reference under the lock, so the image outlives a removal on another
    // thread.
    return image != images.end() ? image->second : nullptr;
}

void CGObjectRegistry::setObject(uint64 owner, uint64 key, CGImageRef image) {
    const FWriteGuard guard{lock};
    if (const auto found = owners.find(owner); found != owners.end())
        found->second.images.try_emplace(key, share(image));
}

void CGObjectRegistry::removeKey(uint64 key) {
    // One at a time, so that a dying bitmap needs no memory to collect its images in.
    while (extractOne(key)) {
    }
}

void CGObjectRegistry::clear() {
    // Outlives the guard for the same reason as the node in unregisterOwner.
    Owners removed;
    const FWriteGuard guard{lock};
    removed.swap(owners);
}

CGObjectRegistry::Images::node_type CGObjectRegistry::extractOne(uint64 key) {
    const FWriteGuard guard{lock};
    for (auto& entry : owners) {
        // The node leaves with the return value, so the caller releases the image after this guard
        // has gone. An empty node ends the loop in removeKey.
        if (auto node = entry.second.images.extract(key))
            return node;
    }
    return {};
}

CGObjectRegistry& getCGObjectRegistry() {
    // Never destroyed; once it is empty it holds no memory but this.
    alignas(CGObjectRegistry) static std::byte storage[sizeof(CGObjectRegistry)];
    static auto* const registry = new (storage) CGObjectRegistry;
    return *registry;
}

} // namespace Korvalune::Graphics

/*
 * Wraps memory blocks and callbacks as sources and sinks of bytes, and moves bytes through them. A
 * provider is sequential if it has a getBytes callback, and otherwise a block that can be used in
 * place. ProviderReader reads both kinds, keeping its own position in a block, but all readers of
 * a sequential provider share one stream.
 */
#include "platform/drawing/DataAccess.h"
#include "platform/foundation/CFObject.h"
#include "platform/foundation/Guarded.h"

#include <algorithm>

using namespace Korvalune;

struct CGDataProvider final : CFObject {
    // Each create call fills in only its own kind of callback, so at most one of these two runs.
    ~CGDataProvider() override {
        if (releaseData)
            releaseData(info, block.data(), block.size());
        if (callbacks.releaseInfo)
            callbacks.releaseInfo(info);
    }

    bool isSequential() const { return callbacks.getBytes != nullptr; }

    void* info = nullptr;
    std::span<const uint8_t> block;
    CGDataProviderReleaseDataCallback releaseData = nullptr;
    CGDataProviderSequentialCallbacks callbacks{};
    // Kept in the provider and not in the reader, because a new reader must know that an earlier
    // one has used up part of the stream.
    bool wasRead = false;
};

struct CGDataConsumer final : CFObject {
    CGDataConsumer(void* info, const CGDataConsumerCallbacks& callbacks) : info(info), callbacks(callbacks) {}

    ~CGDataConsumer() override {
        if (callbacks.releaseConsumer)
            callbacks.releaseConsumer(info);
    }

    void* const info;
    const CGDataConsumerCallbacks callbacks;
};

CGDataProviderRef CGDataProviderCreateWithData(void* info, const void* data, size_t size,
                                               CGDataProviderReleaseDataCallback releaseData) {
    if (!data)
        return nullptr;
    return guarded([&] {
        auto* provider = new CGDataProvider;
        // Nothing after the allocation can throw, so a provider that could not be made never runs
        // the release callback.
        provider->info = info;
        provider->block = {static_cast<const uint8_t*>(data), size};
        provider->releaseData = releaseData;
        return provider;
    });
}

CGDataProviderRef CGDataProviderCreateSequential(void* info, const CGDataProviderSequentialCallbacks* callbacks) {
    // getBytes is required because it also marks the provider as sequential. The rewind and
    // releaseInfo callbacks may be null.
    if (!callbacks || !callbacks->getBytes)
        return nullptr;
    return guarded([&] {
        auto* provider = new CGDataProvider;
        provider->info = info;
        provider->callbacks = *callbacks;
        return provider;
    });
}

CGDataConsumerRef CGDataConsumerCreate(void* info, const CGDataConsumerCallbacks* callbacks) {
    if (!callbacks || !callbacks->putBytes)
        return nullptr;
    return guarded([&] { return new CGDataConsumer(info, *callbacks); });
}

namespace Korvalune::Platform {
namespace {

constexpr size_t kFirstReadSize = 64 * 1024;
/// Callbacks pass counts on to streams that take 32 bits.
constexpr size_t kLargestTransfer = 1 << 30;

} // namespace

std::optional<std::span<const uint8_t>> providerBlock(CGDataProviderRef provider) {
    return provider->isSequential() ? std::nullopt : std::optional(provider->block);
}

ProviderReader::ProviderReader(CGDataProviderRef provider) : provider(share(provider)) {
    rewind();
}

size_t ProviderReader::read(void* buffer, size_t count) {
    auto* bytes = static_cast<uint8_t*>(buffer);
    size_t done = 0;
    if (provider->isSequential()) {
        provider->wasRead = true;
        while (done < count) {
            const size_t wanted = std::min(count - done, kLargestTransfer);
            const size_t got = provider->callbacks.getBytes(provider->info, bytes + done, wanted);
            // Zero means the end. A count above what was asked for is not believed and also ends
            // the read, so done never passes count.
            if (got == 0 || got > wanted)
                break;
            done += got;
        }
    } else {
        // The position grows only by what was copied, so it never passes the block's size and the
        // subtraction cannot wrap.
        done = std::min(count, provider->block.size() - position);
        std::copy_n(provider->block.data() + position, done, bytes);
    }
    position += done;
    return done;
}

std::vector<uint8_t> ProviderReader::readAll(size_t limit) {
    std::vector<uint8_t> bytes;
    size_t size = 0;
    // Goes on while the last read filled the buffer, doubling it up to the limit. With 100,000
    // bytes to read and a higher limit, the buffer grows from 65,536 to 131,072, the second read
    // comes up short, and the result is cut to 100,000.
    while (size == bytes.size() && size < limit) {
        bytes.resize(std::min(limit, std::max(2 * size, kFirstReadSize)));
        size += read(bytes.data() + size, bytes.size() - size);
    }
    bytes.resize(size);
    return bytes;
}

void ProviderReader::rewind() {
    position = 0;
    // An unread stream is already at its start and gets no call. Without a rewind callback,
    // reading goes on from where it stopped.
    if (provider->wasRead && provider->callbacks.rewind) {
        provider->callbacks.rewind(provider->info);
        provider->wasRead = false;
    }
}

// Offers the rest again after a partial write. On failure the bytes already taken stay with the
// consumer, and a count of 0 succeeds without any call.
bool writeToConsumer(CGDataConsumerRef consumer, const void* bytes, size_t count) {
    for (size_t done = 0; done < count;) {
        const size_t offered = std::min(count - done, kLargestTransfer);
        const size_t taken =
            consumer->callbacks.putBytes(consumer->info, static_cast<const uint8_t*>(bytes) + done, offered);
        if (taken == 0 || taken > offered)
            return false;
        done += taken;
    }
    return true;
}

} // namespace Korvalune::Platform

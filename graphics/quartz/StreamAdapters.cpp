/*
 * Lets CoreGraphics read from and write to a host's stream through callbacks. A provider's info
 * pointer is a heap record with the stream and its starting position, a consumer's is the stream
 * itself. Each holds one reference, which the release callback gives up.
 */
#include "graphics/quartz/StreamAdapters.h"

#include <algorithm>

namespace Korvalune::Graphics {
namespace {

struct ProviderRecord {
    IPtr<IBStream> stream;
    // Rewinding returns here, which need not be the beginning of the stream.
    int64 start;
};

ProviderRecord& recordOf(void* info) {
    return *static_cast<ProviderRecord*>(info);
}

// Stream calls count in int32, so a larger request is cut to INT32_MAX and readFully loops for the
// rest.
int32 transferSize(size_t count) {
    return static_cast<int32>(std::min<size_t>(count, INT32_MAX));
}

int64 positionOf(IBStream& stream) {
    int64 position = 0;
    stream.tell(&position);
    return position;
}

constexpr CGDataProviderSequentialCallbacks kProviderCallbacks{
    .getBytes = [](void* info, void* buffer, size_t count) { return readFully(*recordOf(info).stream, buffer, count); },
    .skipForward =
        [](void* info, int64 count) {
            IBStream& stream = *recordOf(info).stream;
            const int64 before = positionOf(stream);
            stream.seek(count, IBStream::kSeekCurrent, nullptr);
            // Measures the real move: from 90, a skip of 20 that stops at 100 answers 10.
            return positionOf(stream) - before;
        },
    .rewind = [](void* info) { recordOf(info).stream->seek(recordOf(info).start, IBStream::kSeekSet, nullptr); },
    .releaseInfo = [](void* info) { delete &recordOf(info); },
};

size_t putBytes(void* info, const void* buffer, size_t count) {
    int32 written = 0;
    const ResultCode result = static_cast<IBStream*>(info)->write(buffer, transferSize(count), &written);
    // A failed write counts as nothing written, and the clamp keeps a stream's odd count within
    // what was offered.
    return result == resultOk ? std::clamp(written, 0, transferSize(count)) : 0;
}

constexpr CGDataConsumerCallbacks kConsumerCallbacks{
    .putBytes = putBytes,
    .releaseConsumer = [](void* info) { static_cast<IBStream*>(info)->release(); },
};

} // namespace

IPtr<CGDataProvider> createStreamProvider(IBStream& stream) {
    auto* record = new ProviderRecord{share(&stream), positionOf(stream)};
    auto provider = adopt(CGDataProviderCreateSequential(record, &kProviderCallbacks));
    // Without a provider nothing will call releaseInfo, so the record and its stream reference are
    // dropped here.
    if (!provider)
        delete record;
    return provider;
}

IPtr<CGDataConsumer> createStreamConsumer(IBStream& stream) {
    auto consumer = adopt(CGDataConsumerCreate(&stream, &kConsumerCallbacks));
    // Taken only once a consumer exists, to match the release in releaseConsumer.
    if (consumer)
        stream.addRef();
    return consumer;
}

size_t readFully(IBStream& stream, void* buffer, size_t count) {
    size_t done = 0;
    while (done < count) {
        // Only the count is heeded: some streams answer a failure along with their last bytes.
        const int32 asked = transferSize(count - done);
        int32 received = 0;
        stream.read(static_cast<uint8*>(buffer) + done, asked, &received);
        if (received <= 0)
            break;
        done += std::min(received, asked);
    }
    return done;
}

} // namespace Korvalune::Graphics

#pragma once

#include "platform/drawing/CGData.h"

#include <optional>
#include <span>
#include <vector>

// How the rest of the platform layer reads providers and writes to consumers. No handle may be null.
namespace Korvalune::Platform {

/// The memory of a provider that was made over a block; nothing for a sequential one.
std::optional<std::span<const uint8_t>> providerBlock(CGDataProviderRef provider);

/// Reads a provider of either kind from its start. A sequential provider serves one reader at a time.
class ProviderReader {
public:
    explicit ProviderReader(CGDataProviderRef provider);

    /// Answers fewer than `count` bytes only at the end.
    size_t read(void* buffer, size_t count);
    /// What is left, up to `limit` bytes. Throws `std::bad_alloc`.
    std::vector<uint8_t> readAll(size_t limit = SIZE_MAX);
    void rewind();

private:
    IPtr<CGDataProvider> provider;
    size_t position = 0;
};

/// False when the consumer did not take every byte.
bool writeToConsumer(CGDataConsumerRef consumer, const void* bytes, size_t count);

} // namespace Korvalune::Platform

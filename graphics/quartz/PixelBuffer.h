#pragma once

#include "base/FUnknownImpl.h"
#include "platform/drawing/CGData.h"

namespace Korvalune::Graphics {

/// A page-aligned block of pixel memory. A bitmap shares it with its images, which may outlive the bitmap.
class PixelBuffer final : public Implements<Directly<FUnknown>> {
public:
    /// Filled with zeros; null when there is no memory.
    static IPtr<PixelBuffer> create(size_t size) noexcept;
    ~PixelBuffer() override;

    uint8* data() const { return block; }
    size_t size() const { return blockSize; }

    /// A provider over the whole block, which it keeps alive; null when there is no memory.
    IPtr<CGDataProvider> createProvider();

private:
    explicit PixelBuffer(size_t size);

    const size_t blockSize;
    uint8* const block;
};

} // namespace Korvalune::Graphics

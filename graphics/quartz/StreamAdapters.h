#pragma once

#include "base/IBStream.h"
#include "platform/drawing/CGData.h"

/// A host's stream as CoreGraphics reads and writes it. A provider or consumer keeps its stream, and is null when there
/// is no memory.
namespace Korvalune::Graphics {

/// Reads from the stream's present position on.
IPtr<CGDataProvider> createStreamProvider(IBStream& stream);
IPtr<CGDataConsumer> createStreamConsumer(IBStream& stream);

/// Answers the number of bytes read, which is less than `count` only at the end of the stream or after a failure.
size_t readFully(IBStream& stream, void* buffer, size_t count);

} // namespace Korvalune::Graphics

#pragma once

#include "kits/xml/Modules.h"

namespace Korvalune::Xml::Reader {

enum Flags : uint32 {
    /// Succeeds although bytes follow the root element, and leaves the stream at the first of them.
    kAcceptTrailingBytes = 1,
};

/// Parses the rest of a stream, in time and memory that are proportional to its size: a document whose entities or
/// default attributes blow it up fails. No external entity is read. A stream that is null or fails has ended.
Result parse(IBStream* stream, IProcessor& processor, uint32 encoding, uint32 flags);

} // namespace Korvalune::Xml::Reader

#pragma once

#include "kits/Values.h"

#include <span>
#include <vector>

/// The base64 of bitmaps in recordings, with the standard alphabet, padding and no line breaks.
namespace Korvalune::Graphics {

Core::String base64Encode(std::span<const char> bytes);

/// A text whose length is not a multiple of four gives no bytes. "=" ends the bytes wherever it stands; a character
/// outside the alphabet ends them too, and leaves the rest of the full size as zeros.
std::vector<char> base64Decode(Core::StringView text);

} // namespace Korvalune::Graphics

#pragma once

#include "examples/ControlPanel.h"

#include <filesystem>

namespace Demo {

using SavePng = void (*)(IFactory& factory, IBitmap* bitmap, const std::filesystem::path& path);

/// Records the panel, writes the recording as XML, loads it and plays it into a bitmap, which it saves with `save`.
/// Throws unless the played bitmap has the pixels of the panel drawn directly.
void recordPanel(IFactory2& factory, const ControlPanel& panel, const std::filesystem::path& folder, SavePng save);

} // namespace Demo

#pragma once

#include "examples/ControlPanel.h"

#include <filesystem>
#include <functional>

namespace Demo {

using SavePicture = std::function<void(IBitmap* picture, const std::filesystem::path& path)>;

/// Draws the panel on the default GPU through the same code as on the CPU, saves it as panel-gpu.png beside
/// panel-cpu.png, which must exist already, and checks that the two agree. Without a GPU it says so and returns.
void drawPanelOnGpu(IFactory& factory, const ControlPanel& panel, const std::filesystem::path& folder,
                    const SavePicture& save);

} // namespace Demo

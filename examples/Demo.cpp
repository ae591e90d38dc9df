/*
 * Runs the demo from start to end: it draws the panel on the CPU, saves it, and passes it on to
 * the GPU, filter and recording steps. All output goes to one folder, given as the first argument
 * or else the current one. Any failing step throws, and main turns the exception into a message
 * and exit code 1.
 */
#include "examples/ControlPanel.h"
#include "examples/DemoFilters.h"
#include "examples/DemoGpu.h"
#include "examples/DemoRecording.h"
#include "examples/Host.h"
#include "graphics/IBitmapFactory.h"

#include <algorithm>
#include <stdexcept>
#include <string_view>

namespace Demo {
namespace {

namespace fs = std::filesystem;

void require(bool succeeded, const std::string& step) {
    if (!succeeded)
        throw std::runtime_error("could not " + step);
}

// Finds an encoder by comparing each codec's first extension with "png"; if several match, the
// last one is used.
void savePng(IFactory& factory, IBitmap* bitmap, const fs::path& path) {
    const auto codecs = makeOwned<ObjectList>();
    factory.getBitmapFactory()->enumerateCodecs(codecs.get());
    IPtr<IBitmapEncoder> encoder;
    for (int32 i = 0; i < codecs->getCount(); ++i) {
        const auto codec = query<IBitmapCodec>(codecs->getAt(i));
        if (codec->getExtensionCount() > 0 && std::u16string_view{codec->getExtension(0)} == u"png")
            encoder = adopt(codec->createEncoder());
    }
    const auto file = FileStream::open(path, "wb");
    // The conditions run left to right, so a missing encoder or file stops the chain before it is
    // used, and the image is added before encoding starts.
    require(encoder && file && encoder->addImage(bitmap, nullptr) == resultOk &&
                encoder->encode(file.get()) == resultOk,
            "write " + path.string());
    std::printf("Wrote %s\n", path.c_str());
}

template <typename Draw>
IPtr<IBitmap> drawOnCpu(IFactory& factory, Draw draw) {
    auto bitmap = adopt(factory.getBitmapFactory()->createBitmap(ControlPanel::kSize));
    const auto device = adopt(factory.createOffscreenDrawDevice(bitmap.get()));
    require(device != nullptr, "make an offscreen device");
    draw(*device);
    return bitmap;
}

void run(const fs::path& folder) {
    fs::create_directories(folder);
    const auto factory = adopt(createGraphicsFactory("default"));
    require(factory != nullptr, "make the factory");
    // Declared after the factory it refers to, and so destroyed before it.
    const ControlPanel panel{*factory};

    const auto cpu = drawOnCpu(*factory, [&](IDrawDevice& device) { panel.draw(device); });
    // This has to precede drawPanelOnGpu, which loads panel-cpu.png as its reference.
    savePng(*factory, cpu.get(), folder / "panel-cpu.png");
    require(loadBitmap(*factory, folder / "panel-cpu.png") != nullptr, "read panel-cpu.png back");
    drawPanelOnGpu(*factory, panel, folder,
                   [&](IBitmap* picture, const fs::path& path) { savePng(*factory, picture, path); });
    savePng(*factory, filterPicture(*factory, cpu.get()).get(), folder / "panel-filtered.png");
    recordPanel(*factory, panel, folder, savePng);

    std::vector<fs::path> written;
    for (const fs::directory_entry& entry : fs::directory_iterator(folder))
        written.push_back(entry.path().filename());
    // Directory iteration has no specified order. The list also includes whatever the folder held
    // before the run.
    std::sort(written.begin(), written.end());
    std::printf("\nThe demo's files, in %s:\n", folder.c_str());
    for (const fs::path& name : written)
        std::printf("  %s\n", name.c_str());
}

} // namespace
} // namespace Demo

int main(int argc, char** argv) {
    try {
        Demo::run(argc > 1 ? argv[1] : ".");
        return 0;
    } catch (const std::exception& error) {
        std::fprintf(stderr, "demo: %s\n", error.what());
        return 1;
    }
}

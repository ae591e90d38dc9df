/*
 * Draws the panel through a recorder, stores the recording as XML, loads that file again and plays
 * it into a second bitmap, then compares the two bitmaps. The recorder forwards to a device on the
 * first bitmap, so a single draw yields both the recording and the reference picture. Null
 * objects, a failed write and differing pixels throw std::runtime_error, so the closing message is
 * printed only when the pixels agree.
 */
#include "examples/DemoRecording.h"

#include "examples/Host.h"
#include "graphics/IBitmapFactory.h"
#include "graphics/IDrawRecorder.h"

#include <cstring>
#include <stdexcept>

namespace Demo {
namespace {

IPtr<IBitmap> blankPanel(IFactory& factory) {
    auto bitmap = adopt(factory.getBitmapFactory()->createBitmap(ControlPanel::kSize));
    if (!bitmap)
        throw std::runtime_error("could not make a bitmap");
    return bitmap;
}

IPtr<IDrawDevice> deviceOn(IFactory& factory, IBitmap& bitmap) {
    auto device = adopt(factory.createOffscreenDrawDevice(&bitmap));
    if (!device)
        throw std::runtime_error("could not make an offscreen device");
    return device;
}

// Compares row by row through getAddress, and only the width's worth of pixels, so whatever may
// lie between two rows does not count. Both bitmaps must be at least ControlPanel::kSize, as
// blankPanel makes them.
bool samePixels(IBitmap& a, IBitmap& b) {
    const auto first = adopt(a.lockPixels(IBitmap::kLockPremultiplied));
    const auto second = adopt(b.lockPixels(IBitmap::kLockPremultiplied));
    const auto rowBytes = static_cast<size_t>(ControlPanel::kSize.width) * sizeof(Color);
    for (uint32 y = 0; y < static_cast<uint32>(ControlPanel::kSize.height); ++y) {
        if (std::memcmp(first->getAddress(y), second->getAddress(y), rowBytes) != 0)
            return false;
    }
    return true;
}

} // namespace

void recordPanel(IFactory2& factory, const ControlPanel& panel, const std::filesystem::path& folder, SavePng save) {
    IDrawRecorderFactory* recorders = factory.getDrawRecorderFactory();
    if (!recorders)
        throw std::runtime_error("could not get the recorder factory");
    const auto codecs = makeOwned<CodecContext>();

    // Drawn through a recorder that passes every call on, so the panel is drawn directly at the same time.
    const auto direct = blankPanel(factory);
    {
        const auto device = deviceOn(factory, *direct);
        const auto recorder = adopt(recorders->createRecorder(device.get(), &factory, ControlPanel::kSize, false));
        panel.draw(*recorder);
        const std::filesystem::path xml = folder / "panel.xml";
        // The block's end drops this stream, which closes and flushes the file before the same
        // path is opened for reading below.
        const auto file = FileStream::open(xml, "wb");
        if (!file || recorder->write(file.get(), codecs.get()) != resultOk)
            throw std::runtime_error("could not write " + xml.string());
        std::printf("Wrote %s\n", xml.c_str());
    }

    const auto file = FileStream::open(folder / "panel.xml", "rb");
    // A file that did not open also ends up as null, so one check covers both failures.
    const auto data = file ? adopt(recorders->loadDrawData(file.get(), &factory, codecs.get())) : nullptr;
    if (!data)
        throw std::runtime_error("could not load the recording");
    const auto replayed = blankPanel(factory);
    // Player and device are temporaries that go when this statement ends, so the device is
    // released before the bitmap is saved and compared.
    adopt(recorders->createPlayer())
        ->play(deviceOn(factory, *replayed).get(), data.get(), IDrawPlayer::kAllCommands, 0);
    save(factory, replayed.get(), folder / "panel-replayed.png");
    if (!samePixels(*direct, *replayed))
        throw std::runtime_error("the replayed recording differs from the panel");
    std::printf("The replayed recording of %u commands has the panel's pixels\n", data->getCommandCount());
}

} // namespace Demo

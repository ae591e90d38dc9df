// Loads a recording from the input and plays it on a small CPU device, with the clip overlay, then describes each
// command. Loading and playing must come back, whatever the file holds.

#include "graphics/IBitmapFactory.h"
#include "graphics/IDrawRecorder.h"
#include "graphics/recorder/storage/MemoryStream.h"
#include "tests/support/HostObjects.h"

#include <cstddef>
#include <cstdint>

namespace {

using namespace Korvalune;
using namespace Korvalune::Graphics;

constexpr double kSide = 48;

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* bytes, size_t size) {
    static IFactory2* const factory = createGraphicsFactory("default");
    static IDrawRecorderFactory* const recorders = factory->getDrawRecorderFactory();
    static IDrawPlayer* const player = recorders->createPlayer();
    static ICodecContext* const codecs = new Testing::HostCodecContext;

    const auto stream = makeOwned<MemoryStream>(std::vector<char>(bytes, bytes + size));
    const auto data = adopt(recorders->loadDrawData(stream.get(), factory, codecs));
    if (!data)
        return 0;
    const auto target = adopt(factory->getBitmapFactory()->createBitmap({kSide, kSide}));
    const auto device = adopt(factory->createOffscreenDrawDevice(target.get()));
    player->play(device.get(), data.get(), IDrawPlayer::kAllCommands, IDrawPlayer::kShowClips);
    for (uint32 i = 0; i < data->getCommandCount(); ++i)
        adopt(data->getCommandDescription(i));
    return 0;
}

/*
 * Registers benchmarks for recording drawing commands and for playing recordings back, each paired
 * with a body to measure it against. A recorder takes the same drawing calls as a device, its
 * content is taken out as draw data, and a player runs that data on a canvas. The bodies build
 * their own objects, so no state passes from one to another, and what they prepare ahead of the
 * timed loop does not count.
 */
#include "bench/support/Scenes.h"
#include "graphics/IDrawRecorder.h"
#include "tests/support/Canvas.h"
#include "tests/support/EveryCommand.h"
#include "tests/support/HostObjects.h"
#include "tests/support/Streams.h"

#include <fstream>
#include <iterator>

namespace Korvalune::Bench {
namespace {

using namespace Testing;

/// Lines recorded into one recorder before it is replaced, so that memory stays bounded; the replacing is timed.
constexpr int kLinesPerRecorder = 1 << 16;

// Objects that the recorder benchmarks need. The recorder factory is held as a plain reference
// obtained from the factory, which is therefore declared first and kept alive beside it.
struct Setup {
    IPtr<IFactory2> factory = adopt(createGraphicsFactory("default"));
    IDrawRecorderFactory& recorders = *factory->getDrawRecorderFactory();
    IPtr<HostCodecContext> codecs = makeOwned<HostCodecContext>();

    // Returns a new recorder owned by the caller. Its size is that of the scene of every command,
    // whatever the target's size, so a 1 by 1 canvas does not shrink the recording.
    IPtr<IDrawRecorder> recorder(IDrawDevice* target, bool recordOnly) const {
        return adopt(recorders.createRecorder(target, factory.get(), EveryCommandScene::kSize, recordOnly));
    }
};

/// Where every kind of command is drawn straight on a device.
void drawEveryCommand(benchmark::State& state) {
    const Setup setup;
    const EveryCommandScene scene(*setup.factory);
    const OffscreenCanvas canvas{EveryCommandScene::kSize.width, EveryCommandScene::kSize.height};
    for ([[maybe_unused]] auto iteration : state)
        scene.draw(*canvas.device);
}

void compareReplay() {
    const auto direct = drawEveryCommand;
    const auto replay = [](bool loaded) {
        // The flag is captured by value because the parameter is gone by the time the benchmark
        // runs.
        return [loaded](benchmark::State& state) {
            const Setup setup;
            const EveryCommandScene scene(*setup.factory);
            const OffscreenCanvas canvas{EveryCommandScene::kSize.width, EveryCommandScene::kSize.height};
            const auto recorder = setup.recorder(canvas.device.get(), true);
            scene.draw(*recorder);
            auto data = adopt(setup.recorders.createDrawData());
            recorder->getDrawData(data.get(), setup.codecs.get());
            // The loaded variant sends the recording through its written form and replaces the
            // data taken straight from the recorder. Loading reads from a second stream built from
            // the written bytes, so it does not depend on the position where writing stopped.
            if (loaded) {
                const auto stream = makeOwned<HostStream>();
                recorder->write(stream.get(), setup.codecs.get());
                const auto written = makeOwned<HostStream>(stream->bytes);
                data = adopt(setup.recorders.loadDrawData(written.get(), setup.factory.get(), setup.codecs.get()));
            }
            const auto player = adopt(setup.recorders.createPlayer());
            // Only playing is timed; the same player and data serve every iteration.
            for ([[maybe_unused]] auto iteration : state)
                player->play(canvas.device.get(), data.get(), IDrawPlayer::kAllCommands, 0);
        };
    };
    compare("replay of every command, against drawing it", timesAsLong(1.1), replay(false), direct);
    compare("replay of every command after loading, against drawing it", timesAsLong(1.1), replay(true), direct);
}

void compareRecordingALine() {
    const auto record = [](benchmark::State& state) {
        const Setup setup;
        const OffscreenCanvas canvas{1, 1};
        auto recorder = setup.recorder(canvas.device.get(), true);
        int recorded = 0;
        Scenes::atEachPlace(state, [&](const Scenes::Place& place) {
            // The count is checked before drawing, so the line that reaches the limit goes into
            // the new recorder. The first recorder thus ends with 65,535 lines and later full ones
            // with 65,536.
            if (++recorded == kLinesPerRecorder) {
                recorder = setup.recorder(canvas.device.get(), true);
                recorded = 0;
            }
            recorder->drawLine({place.x, place.y}, {place.lineEnd.x, place.lineEnd.y});
        });
    };
    const auto cairo = [](benchmark::State& state) {
        // Takes the first scene of the table, so the name given to the comparison below holds only
        // while that entry is the 32 px rectangle.
        Scenes::CairoPainter painter(Scenes::kScenes[0]);
        Scenes::atEachPlace(state, [&](const Scenes::Place& place) { painter.draw(place); });
    };
    compare("recording a line, against Cairo filling a 32 px rectangle", timesAsLong(1), record, cairo);
}

void compareManyPaths() {
    constexpr size_t kFew = 10'000, kMany = 100'000;
    const auto record = [](size_t count) {
        return [count](benchmark::State& state) {
            const Setup setup;
            const OffscreenCanvas canvas{1, 1};
            std::vector<IPtr<IGraphicsPath>> paths;
            for (size_t i = 0; i < count; ++i)
                paths.push_back(adopt(setup.factory->createGraphicsPath()));
            for ([[maybe_unused]] auto iteration : state) {
                // A fresh recorder each time means that every path is new to it, so each iteration
                // does the same work. Creating the recorder is part of the timing.
                auto recorder = setup.recorder(canvas.device.get(), true);
                for (const IPtr<IGraphicsPath>& path : paths)
                    recorder->drawPath(path.get(), kFill, nullptr);
                // Recording is timed; freeing the recording is not.
                state.PauseTiming();
                // Released explicitly while the clock is stopped; left to the end of the scope, it
                // would be freed after timing resumes.
                recorder.reset();
                state.ResumeTiming();
            }
        };
    };
    // Ten times the paths may take twelve times as long. If 10,000 take 2 ms, steady growth gives
    // 20 ms and the limit is 24 ms, whereas quadratic growth would give 200 ms and fail.
    compare("recording 100,000 distinct paths, against 10,000", timesAsLong(12), record(kMany), record(kFew));
}

/// A damaged recording whose paths repeat one figure many times over, played on the CPU; its own cost is shown
/// beside that of drawing every command, and no bound is set on it.
void comparePlayingDenseRecording() {
    constexpr double kWidth = 200, kHeight = 150;
    const auto play = [](benchmark::State& state) {
        const Setup setup;
        std::ifstream file(KORVALUNE_BENCH_DIR "/dense-recording.xml", std::ios::binary);
        const auto stream = makeOwned<HostStream>(std::string(std::istreambuf_iterator<char>(file), {}));
        const auto data = adopt(setup.recorders.loadDrawData(stream.get(), setup.factory.get(), setup.codecs.get()));
        // Must return before the loop, since there is nothing to play; the benchmark is then
        // reported as an error instead of a time.
        if (!data)
            return state.SkipWithError("the dense recording did not load");
        const OffscreenCanvas canvas{kWidth, kHeight};
        const auto player = adopt(setup.recorders.createPlayer());
        for ([[maybe_unused]] auto iteration : state)
            player->play(canvas.device.get(), data.get(), IDrawPlayer::kAllCommands, 0);
    };
    // The two bodies draw different content, so the ratio is a yardstick for this recording and
    // not a measure of replay overhead.
    compare("playing a recording of many repeated figures, against drawing every command", timesAsLong(), play,
            drawEveryCommand);
}

} // namespace

void registerComparisons() {
    compareReplay();
    comparePlayingDenseRecording();
    compareRecordingALine();
    compareManyPaths();
}

} // namespace Korvalune::Bench

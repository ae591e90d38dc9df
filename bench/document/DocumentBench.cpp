#include "bench/support/Comparison.h"
#include "graphics/recorder/format/DocumentXml.h"
#include "tests/support/Streams.h"

#include <expat.h>
#include <malloc.h>

#include <cstdio>
#include <memory>
#include <random>

namespace Korvalune::Bench {
namespace {

using namespace Graphics::Recorder;
using Testing::HostStream;

constexpr size_t kMillion = 1'000'000;
constexpr size_t kLargestLineCommand = 160;

template <typename T>
T& append(Document& document) {
    return static_cast<T&>(**document.commands->append(createObject<T>()));
}

/// Lines, rectangles and changes of the pen. Coordinates use all their decimals, which costs the most.
IPtr<Document> makeDrawing(size_t commands) {
    std::mt19937 random(1);
    const auto coordinate = [&] { return std::uniform_real_distribution(0.0, 2000.0)(random); };
    IPtr<Document> document = newDocument();
    for (size_t i = 0; i < commands; ++i) {
        if (i % 8 == 0) {
            append<SetPenColor>(*document).color = static_cast<Graphics::Color>(random());
        } else if (i % 8 == 1) {
            append<SetPenWidth>(*document).width = coordinate() / 100;
        } else if (i % 8 < 4) {
            DrawRect& rect = append<DrawRect>(*document);
            rect.rect = {coordinate(), coordinate(), coordinate(), coordinate()};
            rect.mode = Graphics::kFill;
        } else {
            DrawLine& line = append<DrawLine>(*document);
            line.start = {coordinate(), coordinate()};
            line.end = {coordinate(), coordinate()};
        }
    }
    return document;
}

/// Expat at the pace of a stream, with handlers that do nothing.
bool parseBare(std::string_view bytes) {
    constexpr size_t kChunk = 32768;
    XML_Parser parser = XML_ParserCreate(nullptr);
    XML_SetElementHandler(
        parser, [](void*, const XML_Char*, const XML_Char**) {}, [](void*, const XML_Char*) {});
    bool parsed = true;
    while (parsed && !bytes.empty()) {
        const std::string_view chunk = bytes.substr(0, kChunk);
        bytes.remove_prefix(chunk.size());
        parsed = XML_Parse(parser, chunk.data(), static_cast<int>(chunk.size()), bytes.empty()) == XML_STATUS_OK;
    }
    XML_ParserFree(parser);
    return parsed;
}

Body repeated(std::function<bool()> step) {
    return [step](benchmark::State& state) {
        for (auto _ : state) {
            if (!step())
                state.SkipWithError("failed");
        }
    };
}

void compareOn(const std::string& name, const IPtr<Document>& document) {
    const IPtr<HostStream> stream = makeOwned<HostStream>();
    writeDocument(stream, *document);
    const Body bare = repeated([=] { return parseBare(stream->bytes); });
    compare("read " + name, timesAsLong(4), repeated([=] {
                stream->position = 0;
                return readDocument(stream) != nullptr;
            }),
            bare);
    compare("write " + name, timesAsLong(3), repeated([=] {
                stream->position = 0;
                return writeDocument(stream, *document);
            }),
            bare);
}

void printLineCommandSize() {
    const auto heapInUse = [] { return mallinfo2().uordblks + mallinfo2().hblkhd; };
    const size_t before = heapInUse();
    const IPtr<Document> document = newDocument();
    for (size_t i = 0; i < kMillion; ++i)
        append<DrawLine>(*document);
    const size_t bytes = (heapInUse() - before) / kMillion;
    std::printf("a line command holds %zu bytes, at most %zu%s\n", bytes, kLargestLineCommand,
                bytes <= kLargestLineCommand ? "" : ": missed");
}

} // namespace

void registerComparisons() {
    printLineCommandSize();
    // The same ratio at both sizes shows that the cost grows linearly, as expat's does.
    compareOn("100,000 commands", makeDrawing(kMillion / 10));
    compareOn("1,000,000 commands", makeDrawing(kMillion));
}

} // namespace Korvalune::Bench

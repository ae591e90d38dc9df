/*
 * Times reading and writing a recorded drawing as XML against the least work that could do the
 * same: expat with empty handlers, and plain appends to a string. `makeDrawing` builds a
 * repeatable document and `compareOn` writes it once to a memory stream, whose bytes are then both
 * the input of the two readers and the model that the bare writer must match. Before the rows are
 * registered, the heap use of a line command is measured and printed.
 */
#include "bench/support/Comparison.h"
#include "graphics/recorder/format/DocumentXml.h"
#include "graphics/recorder/format/NumberForm.h"
#include "kits/stk/NumberText.h"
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
// In bytes. Going over it only changes the printed line.
constexpr size_t kLargestLineCommand = 160;
/// What the bare reader and writer take at a time.
constexpr size_t kChunk = 32768;

template <typename T>
T& append(Document& document) {
    // The cast holds because the item just appended is the `T` created here. Callers fill in its
    // fields through the reference, after it has joined the list.
    return static_cast<T&>(**document.commands->append(createObject<T>()));
}

/// Lines, rectangles and changes of the pen. Coordinates use all their decimals, which costs the most.
IPtr<Document> makeDrawing(size_t commands) {
    // The fixed seed gives the same drawing in every run.
    std::mt19937 random(1);
    const auto coordinate = [&] { return std::uniform_real_distribution(0.0, 2000.0)(random); };
    IPtr<Document> document = newDocument();
    // Eight commands make a cycle of one colour, one width, two rectangles and four lines, so
    // 100,000 commands hold 12,500 colours, 12,500 widths, 25,000 rectangles and 50,000 lines.
    for (size_t i = 0; i < commands; ++i) {
        if (i % 8 == 0) {
            append<SetPenColor>(*document).color = static_cast<Graphics::Color>(random());
        } else if (i % 8 == 1) {
            append<SetPenWidth>(*document).width = coordinate() / 100;
        } else if (i % 8 < 4) {
            DrawRect& rect = append<DrawRect>(*document);
            // Braces evaluate from left to right, which keeps the random sequence tied to the same
            // fields.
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
    XML_Parser parser = XML_ParserCreate(nullptr);
    XML_SetElementHandler(
        parser, [](void*, const XML_Char*, const XML_Char**) {}, [](void*, const XML_Char*) {});
    bool parsed = true;
    while (parsed && !bytes.empty()) {
        const std::string_view chunk = bytes.substr(0, kChunk);
        bytes.remove_prefix(chunk.size());
        // The last argument tells expat that the input ends here. It is right only because the
        // chunk has already been removed from `bytes`: 70,000 bytes go in as 32,768, 32,768 and
        // 4,464, and only the third call is final.
        parsed = XML_Parse(parser, chunk.data(), static_cast<int>(chunk.size()), bytes.empty()) == XML_STATUS_OK;
    }
    XML_ParserFree(parser);
    return parsed;
}

// Head and tail repeat what `writeDocument` puts around the commands. A change to that format has
// to be made here too, or the write rows fail.
constexpr std::string_view kBareHead =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<DrawRecordingDTK>\n"
    "\t<FontList />\n\t<FastLinesList />\n\t<BitmapList />\n\t<GraphicsPathList />\n"
    "\t<GradientList />\n\t<FastRectsList />\n\t<LineStyleList />\n\t<CommandList>\n";
constexpr std::string_view kBareTail = "\t</CommandList>\n</DrawRecordingDTK>\n";

void appendNumbers(Core::String& text, std::initializer_list<double> numbers) {
    // Iterates by reference, since the address is what tells the first number, which gets no comma
    // before it.
    for (const double& number : numbers) {
        if (&number != numbers.begin())
            text += ',';
        formatNumber(text, number);
    }
}

/// The bytes that `writeDocument` gives for a drawing of `makeDrawing`, made by plain appends to a buffer that goes
/// to the stream in chunks: what writing costs without the reflection, the default objects and the XML writer.
bool writeBare(HostStream& stream, const Document& document) {
    Core::String text(kBareHead);
    const auto flush = [&] {
        stream.write(text.data(), static_cast<int32>(text.size()), nullptr);
        text.clear();
    };
    for (const IPtr<Command>& command : document.commands->items()) {
        if (command->kind == CommandKind::setPenColor) {
            const ColorDesc color = static_cast<const SetPenColor&>(*command).color;
            text += "\t\t<SetPenColor color=\"";
            // Alpha comes last, so opaque red is written as 255,0,0,255.
            const uint8 channels[] = {color.red, color.green, color.blue, color.alpha};
            for (size_t i = 0; i < std::size(channels); ++i) {
                if (i > 0)
                    text += ',';
                STK::appendInteger(text, channels[i]);
            }
        } else if (command->kind == CommandKind::setPenWidth) {
            // The width goes through another formatter than the coordinates. Both choices must
            // agree with the library's output to the byte.
            text += "\t\t<SetPenWidth width=\"";
            STK::appendGeneral(text, static_cast<const SetPenWidth&>(*command).width);
        } else if (command->kind == CommandKind::drawRect) {
            const auto& draw = static_cast<const DrawRect&>(*command);
            text += "\t\t<DrawRect rect=\"";
            appendNumbers(text, {draw.rect.x, draw.rect.y, draw.rect.width, draw.rect.height});
            text += "\" mode=\"";
            STK::appendInteger(text, draw.mode);
        } else if (command->kind == CommandKind::drawLine) {
            const auto& line = static_cast<const DrawLine&>(*command);
            text += "\t\t<DrawLine start=\"";
            appendNumbers(text, {line.start.x, line.start.y});
            text += "\" end=\"";
            appendNumbers(text, {line.end.x, line.end.y});
        } else {
            // A kind that `makeDrawing` does not produce. Chunks already flushed stay in the
            // stream, and the caller learns of it from the result.
            return false;
        }
        // Closes the last attribute, which each branch above leaves open.
        text += "\" />\n";
        // Tested after a whole element, so a chunk can be a little longer than `kChunk`.
        if (text.size() >= kChunk)
            flush();
    }
    text += kBareTail;
    flush();
    return true;
}

// The step is copied into the body, so whatever it captured by value lives as long as the body
// does.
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
    // Has to come first: the read row parses these bytes, and the bare writer is checked against
    // them.
    writeDocument(stream, *document);
    compare("read " + name + ", against expat alone", timesAsLong(4), repeated([=] {
                stream->position = 0;
                return readDocument(stream) != nullptr;
            }),
            repeated([=] { return parseBare(stream->bytes); }));

    // A bare writer whose bytes differ would do other work than ours, and fails the row.
    const IPtr<HostStream> bareStream = makeOwned<HostStream>();
    // Compared once, outside the timing. After a mismatch the bare step below returns false
    // without writing.
    const bool sameBytes = writeBare(*bareStream, *document) && bareStream->bytes == stream->bytes;
    compare("write " + name + ", against plain appends", timesAsLong(3), repeated([=] {
                stream->position = 0;
                return writeDocument(stream, *document);
            }),
            repeated([=] {
                bareStream->position = 0;
                return sameBytes && writeBare(*bareStream, *document);
            }));
}

void printLineCommandSize() {
    // The second term counts blocks that malloc maps directly, as it does large ones, which the
    // first leaves out.
    const auto heapInUse = [] { return mallinfo2().uordblks + mallinfo2().hblkhd; };
    const size_t before = heapInUse();
    const IPtr<Document> document = newDocument();
    for (size_t i = 0; i < kMillion; ++i)
        append<DrawLine>(*document);
    // The growth includes the list's own storage and the allocator's overhead, shared out over the
    // commands and rounded down: 150,400,000 bytes print as 150.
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

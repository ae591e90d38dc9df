/*
 * Writes an XML document to a stream piece by piece. `begin` opens it, `end` closes the elements
 * that are still open and lets go of the stream, and between them `state` decides which calls are
 * allowed. A start tag stays open for attributes until text, a child element or its own end
 * arrives. After a failure the writer refuses further output until `end` has made it ready for a
 * new `begin`.
 */
#include "kits/xml/Writer.h"

#include "kits/xml/Escaping.h"

#include <limits>

namespace Korvalune::Xml {
namespace {

constexpr Core::StringView kDeclaration = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";
constexpr Core::StringView kNotFirstInName = "-.0123456789";
constexpr Core::StringView kNotInName = "!\"#$%&'()*+,/;<=>?@[\\]^`{|}~ ";
constexpr size_t kBytesPerTextLine = 80;

// The name must not be empty, as `front` needs a character. `a-1` passes and `1a` does not; bytes
// above ASCII are let through.
bool isValidName(Core::StringView name) {
    return kNotFirstInName.find(name.front()) == name.npos && name.find_first_of(kNotInName) == name.npos;
}

bool isValidComment(Core::StringView text) {
    return !text.ends_with('-') && text.find("--") == text.npos;
}

} // namespace

ResultCode Writer::begin(IPtr<IBStream> newStream, uint32 newFlags, Core::StringView documentType) {
    if (state != State::closed)
        return resultFalse;
    if (!newStream)
        return resultInvalidArgument;
    stream = std::move(newStream);
    if (!(newFlags & noDeclaration) && !write(kDeclaration)) {
        stream.reset();
        return fail();
    }
    if (!documentType.empty() && !(write("<!DOCTYPE ") && write(documentType) && write(">\n")))
        return fail();
    state = State::content;
    flags = newFlags;
    freshLine = true;
    return resultOk;
}

ResultCode Writer::end() {
    // Each turn removes a name, and a failed write removes all of them, so the loop ends.
    while (!openElements.empty())
        endElement();
    const bool complete = state == State::content && (!(flags & indent) || write("\n"));
    state = State::closed;
    stream.reset();
    freshLine = false;
    return complete ? resultOk : resultFalse;
}

ResultCode Writer::startElement(Core::StringView name) {
    if (!stream)
        return resultNotInitialized;
    if (name.empty() || !enterContent() || ((flags & checkNames) && !isValidName(name)))
        return fail();
    startLine(openElements.size());
    line += '<';
    line += name;
    if (!write(line))
        return fail();
    openElements.emplace_back(name);
    state = State::startTagOpen;
    return resultOk;
}

ResultCode Writer::addAttribute(Core::StringView name, Core::StringView value) {
    if (!stream)
        return resultNotInitialized;
    if (state != State::startTagOpen || name.empty() || value.empty())
        return fail();
    line.clear();
    line += ' ';
    line += name;
    line += '=';
    line += '"';
    appendEscaped(line, value, EscapeFor::attribute);
    line += '"';
    return finishPiece(line);
}

ResultCode Writer::endElement() {
    if (!stream)
        return resultNotInitialized;
    if (openElements.empty())
        return resultFalse;
    Core::StringView tag = " />";
    // An element still in its start tag is empty, and ` />` closes it. Otherwise the end tag lines
    // up with the start tag: with two elements open, the inner one is indented by one tab.
    if (state == State::content) {
        startLine(openElements.size() - 1);
        tag = line.append("</").append(openElements.back()).append(">");
    }
    // `tag` may point into `line`, which holds its own copy of the name, so the list can shrink
    // first.
    openElements.pop_back();
    // Set before the write, so that a failing one can still leave `failed` behind.
    state = State::content;
    return finishPiece(tag);
}

ResultCode Writer::addComment(Core::StringView text) {
    if (!stream)
        return resultNotInitialized;
    if (state != State::content || text.empty())
        return fail();
    // A bad comment is refused without failing the writer, so the document can go on.
    if ((flags & checkComments) && !isValidComment(text))
        return resultFalse;
    // Without indentation no later piece starts with a line break, so the comment brings its own.
    return finishPiece(line.assign("<!--").append(text).append(flags & indent ? "-->" : "-->\n"));
}

ResultCode Writer::addText(Core::StringView text, uint32 textFlags) {
    if (!stream)
        return resultNotInitialized;
    if (!enterContent() || text.empty())
        return fail();
    startLine(openElements.size());
    if (!write(line))
        return fail();
    while (!text.empty()) {
        const Core::StringView piece = flags & indent ? text.substr(0, kBytesPerTextLine) : text;
        text.remove_prefix(piece.size());
        line.clear();
        if (textFlags & escape)
            appendEscaped(line, piece, EscapeFor::text);
        else
            line += piece;
        if (!text.empty())
            line.append("\n").append(openElements.size(), '\t');
        if (finishPiece(line) != resultOk)
            return resultFalse;
    }
    return resultOk;
}

bool Writer::write(Core::StringView bytes) {
    while (!bytes.empty()) {
        // The stream counts in int32, so longer input goes out in several writes. A short write is
        // a failure.
        const auto count = static_cast<int32>(std::min<size_t>(bytes.size(), std::numeric_limits<int32>::max()));
        int32 written = 0;
        if (stream->write(bytes.data(), count, &written) != resultOk || written != count)
            return false;
        bytes.remove_prefix(static_cast<size_t>(count));
    }
    return true;
}

ResultCode Writer::finishPiece(Core::StringView bytes) {
    freshLine = false;
    return write(bytes) ? resultOk : fail();
}

ResultCode Writer::fail() {
    openElements.clear();
    state = State::failed;
    return resultFalse;
}

bool Writer::enterContent() {
    // If `>` cannot be written, `finishPiece` has set `failed` and the answer is false.
    if (state == State::startTagOpen && finishPiece(">") == resultOk)
        state = State::content;
    return state == State::content;
}

void Writer::startLine(size_t depth) {
    // Cleared even without indentation, since the callers append to what is left here.
    line.clear();
    if (!(flags & indent))
        return;
    // The start of the document needs no break: the declaration and the document type end with
    // their own.
    if (!freshLine)
        line += '\n';
    line.append(depth, '\t');
}

} // namespace Korvalune::Xml

/*
 * Feeds a stream to expat in batches and passes its events to an `IProcessor`. A `Parse` object
 * lives for one run, which reads and parses by turns until the stream ends, expat reports an error
 * or an event stops it. Expat's callbacks all go through `callback`, which records a stop or an
 * exception for `run` to act on once expat has returned. Counts of bytes read and attributes seen
 * bound how far a document can expand.
 */
#include "kits/xml/Reader.h"

// Declares the limits on entity expansion.
#define XML_DTD
#include <expat.h>

#include <algorithm>
#include <exception>
#include <memory>

namespace Korvalune::Xml::Reader {
namespace {

constexpr int32 kReadSize = 32768;
constexpr int64 kLargestBatch = 1 << 28;

/// Beyond its first `kFreeExpansion` bytes, a document may grow to this many times its size.
constexpr int64 kLargestExpansion = 8;
constexpr int64 kFreeExpansion = 1 << 16;

/// Expat walks the declared attributes of an element at each of its start tags.
constexpr uint32 kMostDeclaredAttributes = 256;

// Null, for 0 or a number past the table, leaves expat to find the encoding from the document
// itself.
const char8* encodingName(uint32 encoding) {
    constexpr const char8* names[] = {nullptr, "UTF-8", "UTF-16", "UTF-16BE", "UTF-16LE", "US-ASCII", "ISO-8859-1"};
    return encoding < std::size(names) ? names[encoding] : nullptr;
}

class Parse {
public:
    Parse(XML_Parser parser, IBStream* stream, IProcessor& processor)
        : parser(parser), stream(stream), processor(processor) {
        // Expat keeps this address, so the object must not move while the parser is in use.
        XML_SetUserData(parser, this);
        XML_SetStartElementHandler(parser, callback<&Parse::startElement>);
        XML_SetEndElementHandler(parser, callback<&Parse::endElement>);
        XML_SetCharacterDataHandler(parser, callback<&Parse::characters>);
        XML_SetCommentHandler(parser, callback<&Parse::comment>);
        XML_SetAttlistDeclHandler(parser, callback<&Parse::declareAttribute>);
        XML_SetBillionLaughsAttackProtectionMaximumAmplification(parser, kLargestExpansion);
        XML_SetBillionLaughsAttackProtectionActivationThreshold(parser, kFreeExpansion);
    }

    Result run(uint32 flags) {
        for (int64 bytesParsed = 0; !ended;) {
            // Expat scans an unfinished token again with every batch. Batches that grow with the token keep the cost
            // of a long one, such as a bitmap's data, linear.
            bytesParsed = std::max<int64>(bytesParsed, XML_GetCurrentByteIndex(parser));
            // For a token that starts at byte 0 and does not end, full batches are 32768, 32768,
            // 65536 and 131072 bytes. Before anything is parsed expat's index is -1, which the
            // `max` above turns into 0.
            const auto size = static_cast<int32>(std::clamp<int64>(bytesRead - bytesParsed, kReadSize, kLargestBatch));
            auto* buffer = static_cast<char8*>(XML_GetBuffer(parser, size));
            if (!buffer)
                return {false, "XML_GetBuffer returned nullptr"};
            const int32 count = fill(buffer, size);
            // `fill` must run first, since it sets `ended`. A final batch of 0 bytes still lets
            // expat report a document that breaks off.
            const XML_Status status = XML_ParseBuffer(parser, count, ended);
            // Comes before the status, because the stop that follows an exception also makes expat
            // report an error.
            if (exception)
                std::rethrow_exception(exception);
            if (status != XML_STATUS_OK)
                return afterError(flags);
        }
        return {true};
    }

private:
    int32 fill(char8* buffer, int32 size) {
        int32 filled = 0;
        while (filled < size && !ended) {
            const int32 asked = std::min(size - filled, kReadSize);
            int32 count = 0;
            // A short read is not the end: the loop asks again until a read fails or gives
            // nothing. A count above what was asked also ends the input, and is not added.
            ended = !stream || stream->read(buffer + filled, asked, &count) != resultOk || count <= 0 || count > asked;
            if (!ended)
                filled += count;
        }
        bytesRead += filled;
        return filled;
    }

    Result afterError(uint32 flags) {
        // A processor's `resultFalse` arrives here too, as expat's error for an aborted parse.
        const XML_Error error = XML_GetErrorCode(parser);
        if (error == XML_ERROR_JUNK_AFTER_DOC_ELEMENT && (flags & kAcceptTrailingBytes)) {
            if (const XML_Index index = XML_GetCurrentByteIndex(parser); index > 0)
                stream->seek(index, IBStream::kSeekSet, nullptr);
            return {true};
        }
        return {false, XML_ErrorString(error), XML_GetCurrentLineNumber(parser), XML_GetCurrentColumnNumber(parser)};
    }

    template <auto Event, typename... Arguments>
    static void callback(void* context, Arguments... arguments) noexcept {
        Parse& self = *static_cast<Parse*>(context);
        // A stopped expat still reports the end of an empty element.
        if (self.stopped)
            return;
        try {
            // Only `resultFalse` stops the parse; any other code lets it go on.
            self.stopped = (self.*Event)(arguments...) == resultFalse;
        } catch (...) {
            // It must not unwind through expat.
            self.exception = std::current_exception();
            self.stopped = true;
        }
        if (self.stopped)
            XML_StopParser(self.parser, XML_FALSE);
    }

    ResultCode startElement(const XML_Char* name, const XML_Char** pairs) {
        // The vector is refilled for each start tag, and expat's strings last only for the
        // callback.
        attributes.clear();
        for (; *pairs; pairs += 2) {
            const Attribute& attribute = attributes.emplace_back(Attribute{pairs[0], pairs[1]});
            attributeBytes += static_cast<int64>(attribute.name.size() + attribute.value.size());
        }
        // Expat's own limit overlooks the defaults that a document type hands to every element.
        if (attributeBytes > kFreeExpansion + kLargestExpansion * bytesRead)
            return resultFalse;
        return processor.startElement(name, attributes);
    }

    ResultCode endElement(const XML_Char* name) { return processor.endElement(name); }
    ResultCode comment(const XML_Char* text) { return processor.comment(text); }

    ResultCode characters(const XML_Char* text, int length) {
        // Expat's text has no terminator, hence the length, and one run of text may come in
        // several calls.
        return processor.characters({text, static_cast<size_t>(length)});
    }

    ResultCode declareAttribute(const XML_Char*, const XML_Char*, const XML_Char*, const XML_Char*, int) {
        // Counts over the whole document, not per element: the 257th declaration stops the parse.
        return ++declaredAttributes > kMostDeclaredAttributes ? resultFalse : resultOk;
    }

    XML_Parser parser;
    IBStream* stream;
    IProcessor& processor;
    std::vector<Attribute> attributes;
    std::exception_ptr exception;
    int64 bytesRead = 0;
    int64 attributeBytes = 0;
    uint32 declaredAttributes = 0;
    bool ended = false;
    bool stopped = false;
};

} // namespace

Result parse(IBStream* stream, IProcessor& processor, uint32 encoding, uint32 flags) {
    const std::unique_ptr<XML_ParserStruct, void (*)(XML_Parser)> parser(XML_ParserCreate(encodingName(encoding)),
                                                                         XML_ParserFree);
    if (!parser)
        return {false, "Could not create expat parser"};
    return Parse(parser.get(), stream, processor).run(flags);
}

} // namespace Korvalune::Xml::Reader

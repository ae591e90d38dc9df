/*
 * Formats a message, encodes it as UTF-8 and writes it to the standard error stream as a line that
 * ends in one newline at least.
 */
#include "platform/foundation/NSLog.h"

#include "platform/foundation/Guarded.h"
#include "platform/foundation/TextCodec.h"
#include "platform/foundation/TextFormat.h"

#include <cstdio>

using namespace Korvalune;
using namespace Korvalune::Platform;

void NSLog(const char* format, ...) {
    if (!format)
        return;
    va_list arguments;
    va_start(arguments, format);
    guarded([&] {
        // An unpaired surrogate has no UTF-8 form and comes out as '?'.
        std::string line = encodeText(formatText(decodeLeniently(format), arguments), kCFStringEncodingUTF8, '?').bytes;
        if (!line.ends_with('\n'))
            line += '\n';
        // One write, so that the lines of different threads do not mix.
        std::fwrite(line.data(), 1, line.size(), stderr);
    });
    va_end(arguments);
}

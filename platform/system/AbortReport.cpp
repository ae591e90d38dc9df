/*
 * Formats the message straight to stderr, then aborts, so no caller regains control.
 */
#include "platform/system/AbortReport.h"

#include <cstdarg>
#include <cstdio>
#include <cstdlib>

void abort_report_np(const char* format, ...) {
    va_list arguments;
    va_start(arguments, format);
    std::vfprintf(stderr, format, arguments);
    va_end(arguments);
    std::abort();
}

#pragma once

#include "platform/foundation/Export.h"

/// Writes a `printf` message to the standard error stream and aborts the process.
KORVALUNE_C_API __attribute__((noreturn, format(printf, 1, 2))) void abort_report_np(const char* format, ...);

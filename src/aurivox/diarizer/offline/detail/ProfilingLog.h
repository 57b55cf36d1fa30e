#pragma once

#include <string_view>

#include "aurivox/shared/AppLogger.h"

namespace aurivox::detail {

// Writes "[Profiling] <message>" and a line feed to standard error at once; when that write
// fails, logs "Failed to write profiling log: <reason>" as a warning through the logger.
void emitProfileLog(const AppLogger& profilingLogger, std::string_view message);

}  // namespace aurivox::detail

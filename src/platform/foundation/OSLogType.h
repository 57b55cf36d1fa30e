#pragma once

namespace platform::foundation {

// The five entry types of the system log, from least to most severe. `standard` is the
// type the unified logging system calls "default" (a word C++ reserves).
enum class OSLogType {
    debug,
    info,
    standard,
    error,
    fault,
};

}  // namespace platform::foundation

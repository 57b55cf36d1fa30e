#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace mirelo {

// What MIRELO_PRINT_LOG prints: the log file's path on a line of its own, then the last N
// lines of the log (empty lines kept; a last line without its line feed counts), joined with
// line feeds and followed by one; with no line to print, that is one empty line. A log that
// cannot be read as UTF-8 text has no lines.
struct LogTail {
    static constexpr std::int64_t defaultCount = 200;

    // N from the variable: an optional "+" or "-" and one or more ASCII digits within the
    // 64-bit range; anything else (the empty text too) is 200. N of 0 or less prints no line.
    static std::int64_t count(std::string_view value);
    static std::string render(const std::filesystem::path& log, std::int64_t count);
};

}  // namespace mirelo

#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace platform::foundation {

// Whole-file reads and writes. Failures throw FileError.
class FileIO {
public:
    static std::string read(const std::filesystem::path& path);
    // No value when the file does not exist; other failures still throw.
    static std::optional<std::string> readIfExists(const std::filesystem::path& path);

    // Writes into a temporary file beside the target, flushes it to disk and renames it over
    // the target, so a reader sees either the old content or the new, never a part. An
    // existing file's permissions are kept; a new file gets 0644 less the umask, which is read
    // (never set) at each such write, so files other threads create meanwhile keep their mask.
    static void writeAtomically(const std::filesystem::path& path, std::string_view data);

    // A plain (not atomic) write that creates or truncates the file.
    static void write(const std::filesystem::path& path, std::string_view data);
    static void append(const std::filesystem::path& path, std::string_view data);

    // Whether both are regular files (links followed) holding the same bytes; false when either
    // cannot be read. Reads both in pieces, never whole.
    static bool sameContents(const std::filesystem::path& first, const std::filesystem::path& second);
};

}  // namespace platform::foundation

#pragma once

#include <filesystem>

namespace platform::foundation {

// Copies one file's content to a new file. Unlike std::filesystem::copy_file, a failure throws
// FileError carrying the system's own reason (a full disk reads as ENOSPC, not as an I/O
// error), and a copy that fails part way is removed.
class FileCopy {
public:
    // The target must not exist yet. It gets the source's permission bits and is flushed to
    // disk before this returns.
    static void make(const std::filesystem::path& source, const std::filesystem::path& target);
};

}  // namespace platform::foundation

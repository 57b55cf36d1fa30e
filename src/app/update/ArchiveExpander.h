#pragma once

#include <filesystem>

namespace mirelo {

// Expands a zip archive into a folder, in-process (libarchive), the way a downloaded update
// is unpacked. Only what stays inside the folder is written: an entry with an absolute path
// or an empty, "." or ".." component, a link (symbolic or hard) that leads outside, or a
// device, fifo or socket refuses the whole archive. Nothing is written through a symbolic
// link the archive made, and set-user-id and set-group-id bits are dropped. Permissions and
// times are kept; the files belong to the user who expands them.
//
// Any thread; blocks while it writes.
class ArchiveExpander {
public:
    ArchiveExpander() = delete;

    // Throws ArchiveError; entries written before the refusal stay in the folder.
    static void expand(const std::filesystem::path& archive, const std::filesystem::path& folder);
};

}  // namespace mirelo

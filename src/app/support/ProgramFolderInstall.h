#pragma once

#include <filesystem>
#include <functional>

namespace mirelo {

// Puts a copy of a program folder at a destination without ever leaving a partial one there:
// the folder is first copied whole into a hidden sibling of the destination (links copied as
// links), then exchanged with the earlier copy (renameat2 RENAME_EXCHANGE; where the file
// system has no exchange, the earlier copy is moved aside, the new one in, and the earlier
// one moved back when that fails), or renamed into place when there is none. The earlier copy
// is removed only afterwards. Any failure leaves the destination as it was and removes the
// hidden copy.
//
// Any thread; blocks while it copies. The destination's folder must exist.
class ProgramFolderInstall {
public:
    ProgramFolderInstall() = delete;

    // `beforeReplacing` runs once the copy is complete and just before an earlier copy is
    // exchanged (not when there is none). Throws ProgramFolderError.
    static void install(const std::filesystem::path& source, const std::filesystem::path& destination,
                        const std::function<void()>& beforeReplacing = {});
};

}  // namespace mirelo

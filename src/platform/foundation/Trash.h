#pragma once

#include <filesystem>

#include "platform/foundation/Date.h"
#include "platform/foundation/Environment.h"

namespace platform::foundation {

// Moves files and folders to the user's Trash the way desktop file managers do, so they can
// be restored from there. An item on the same file system as the data folder goes to the home
// trash ($XDG_DATA_HOME/Trash); one on another mount goes to that mount's "$top/.Trash/<uid>"
// when the administrator provided a sticky ".Trash" folder there, else "$top/.Trash-<uid>".
// Each trash holds "files/" (the items) and "info/" (one "<name>.trashinfo" per item, giving
// its original path and deletion date); the info file is created first, exclusively, so two
// programs never take the same name, and removed again when the move fails. Items are never
// copied across file systems. Stateless; any thread.
class Trash {
public:
    // Moves the item (a symbolic link itself, not its target) and returns where it now lies.
    // Throws TrashError when it does not exist or cannot be moved; it then stays in place.
    static std::filesystem::path trashItem(const std::filesystem::path& item,
                                           const Environment& env = Environment::process(), Date now = Date::now());

    // The home trash folder: $XDG_DATA_HOME/Trash.
    static std::filesystem::path homeTrash(const Environment& env = Environment::process());
};

}  // namespace platform::foundation

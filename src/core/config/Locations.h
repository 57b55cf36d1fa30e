#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "platform/foundation/Environment.h"

namespace mirelo {

// Where the user's things live: the real home folder, tilde paths the user typed, the default
// knowledge root and device inbox, and the library folder for a folder the user picked.
// Nothing is cached; every call looks at the user database and the file system afresh, and
// every member is safe on any thread.
//
// iCloud Drive does not exist on Linux: it is always absent, exactly as on a Mac without it,
// so the defaults are the local ones.
class Locations {
public:
    // The name of the app's own library folder inside a cloud-storage folder.
    static constexpr std::string_view folderName = "Mirelo";

    // The user's home folder: $HOME when it is set to an absolute path (as the desktop's own
    // libraries read it), else the user database's entry for the process's user.
    static std::string userHome(
        const platform::foundation::Environment& env = platform::foundation::Environment::process());
    static bool isICloudAvailable();

    // "~" gives userHome(); "~/rest" gives userHome() followed by "/rest"; every other path
    // ("~name/x", "a/~/b", "") is returned unchanged.
    static std::string expand(
        std::string_view path,
        const platform::foundation::Environment& env = platform::foundation::Environment::process());

    // The iCloud Drive folder when it exists as a folder; never on Linux.
    static std::optional<std::filesystem::path> iCloudDrive();
    // "Mirelo" inside the desktop's documents folder (XDG_DOCUMENTS_DIR of user-dirs.dirs, else
    // ~/Documents): written "~/…/Mirelo" when that folder lies in the home folder (so
    // "~/Documents/Mirelo" by default), else as an absolute path.
    static std::string defaultKnowledgeRoot(
        const platform::foundation::Environment& env = platform::foundation::Environment::process());
    // No default inbox without iCloud Drive.
    static std::optional<std::string> defaultDeviceInbox();

    // The standardised picked folder, with "/Mirelo" appended when it is iCloud Drive's own root
    // (home + "/Library/Mobile Documents/com~apple~CloudDocs") or the top folder of a cloud-storage
    // service (directly inside home + "/Library/CloudStorage"). `home` is used as given.
    static std::string libraryFolder(std::string_view picked, std::string_view home);

private:
    static constexpr std::string_view iCloudDriveRelativePath = "Library/Mobile Documents/com~apple~CloudDocs";
    static constexpr std::string_view cloudStorageRelativePath = "/Library/CloudStorage";
};

}  // namespace mirelo

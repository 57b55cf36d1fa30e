#pragma once

#include <filesystem>
#include <functional>
#include <optional>

#include "platform/foundation/Environment.h"

namespace mirelo {

// The launch-time offer to copy a program folder run from elsewhere (typically straight out
// of Downloads) into ~/Applications and reopen from there. Only a self-contained program
// folder is offered: the folder holding the executable, named "*.app", and not lying
// directly in /Applications or ~/Applications. A program installed by a package manager is
// never copied.
//
// Accepting copies the folder into a hidden sibling inside ~/Applications and renames it into
// place only when complete, so a failed copy leaves any earlier copy as it was; an earlier
// copy's running instances (this user's processes whose executable lies inside it) get
// SIGTERM first. The copy's executable is then started detached, without a shell, and `quit`
// is asked to end this process. Declining ("Not Now") is remembered in the user default
// "declinedInstallToApplications". MIRELO_SHOW in the environment (even empty) skips the
// offer. The alerts are modal QMessageBoxes; runs on the main thread before any window.
class FirstRunInstaller {
public:
    // The offer for the running executable in the process's environment.
    static void offerIfNeeded(const std::function<void()>& quit);
    static void offerIfNeeded(const std::function<void()>& quit, const platform::foundation::Environment& env,
                              const std::optional<std::filesystem::path>& executable);

    // Whether the folder directly holding the program folder is /Applications or
    // ~/Applications (a subfolder such as /Applications/Utilities is outside).
    static bool isInAnApplicationsFolder(const std::filesystem::path& bundle,
                                         const platform::foundation::Environment& env =
                                             platform::foundation::Environment::process());
};

}  // namespace mirelo

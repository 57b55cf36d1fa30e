#pragma once

#include <QString>

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/config/ExternalCommand.h"
#include "core/sessions/SessionProfile.h"

namespace mirelo {
class AppController;
}

// What the Sorting pane and its session editor take from the settings shell: the command line
// of a field and back, the fresh session id, and the folder choosers.
namespace mirelo::detail {

std::string commandText(const std::optional<ExternalCommand>& command);
// The line read as a command, keeping the working directory, environment and time-out of the
// command it replaces; no words: none.
std::optional<ExternalCommand> commandKeeping(std::string_view text, const std::optional<ExternalCommand>& kept);
std::string joinArguments(const std::vector<std::string>& arguments);
std::vector<std::string> splitArguments(std::string_view text);
std::string freshSessionID(const std::vector<SessionProfile>& profiles);

// The folder choosers the pane uses; each answers none when the user cancels. Tests answer
// them directly.
struct FolderChoosers {
    // A folder panel; with `library`, the library folder for the pick.
    std::function<std::optional<std::string>(const QString& title, const std::optional<QString>& message, bool library)>
        chooseFolder;
    // A plain folder panel of the pane's own (the vault), the pick as it is.
    std::function<std::optional<std::string>(const QString& title)> choosePlainFolder;
    std::function<std::optional<std::string>(const std::string& path, const QString& title)> adoptFolder;
    std::function<std::optional<std::string>(const QString& title)> chooseICloudLibrary;
    std::function<std::optional<std::string>(AppController& controller)> chooseSessionFolder;

    // The settings window's own.
    static FolderChoosers standard();
};

}  // namespace mirelo::detail

#pragma once

#include <QString>

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "platform/foundation/Environment.h"

namespace mirelo {

class AppController;

// The folder choosers of the settings window: a folder panel that can turn the pick into the
// library folder, the sandbox's re-confirmation of a known folder, a panel that starts in
// iCloud Drive, and the chooser of a session's folder, which must lie inside the knowledge
// root. Every chooser answers none when the user cancels; the callers keep what they had.
//
// The panel is a folders-only QFileDialog (hidden files shown, folder creation allowed, the
// message as a label above the view), run modally on the main thread. Callers may pass their
// own `Panel` (tests answer it directly).
class FolderChooser {
public:
    struct Request {
        QString title;
        std::optional<std::filesystem::path> startingAt;
        std::optional<QString> message;
    };
    // The chosen folder, or none when cancelled.
    using Panel = std::function<std::optional<std::filesystem::path>(const Request&)>;
    static std::optional<std::filesystem::path> standardPanel(const Request& request);

    static constexpr std::string_view iCloudMessage =
        "Choose iCloud Drive, or the Mirelo folder inside it \u2014 either works. Mirelo uses the Mirelo folder, the "
        "same one the iPhone and iPad app uses, and creates it if it isn't there.";
    static constexpr std::string_view sessionPanelTitle = "Choose where this session's recordings go";
    static constexpr std::string_view outsideRootMessage = "That folder is outside your knowledge root";

    // The chosen folder's path; with `library`, the library folder for it (created when it is
    // not the pick itself; a failure to create it is ignored).
    static std::optional<std::string> chooseFolder(const QString& title,
                                                   const std::optional<std::filesystem::path>& startingAt,
                                                   const std::optional<QString>& message, bool library,
                                                   const Panel& panel = standardPanel);
    // Outside a sandbox the path as given, without asking; inside one, a panel at that folder
    // whose pick is remembered.
    static std::optional<std::string> adoptFolder(const std::string& path, const QString& title,
                                                  const Panel& panel = standardPanel,
                                                  const platform::foundation::Environment& env =
                                                      platform::foundation::Environment::process());
    static std::optional<std::string> chooseICloudLibrary(const QString& title, const Panel& panel = standardPanel);
    // The picked folder relative to the controller's knowledge root, ending in "/" (the empty
    // text for the root itself); a folder outside it is refused with a warning and gives none.
    static std::optional<std::string> chooseSessionFolder(AppController& controller,
                                                          const Panel& panel = standardPanel);

    // The library folder for a picked folder, created when it differs from the pick.
    static std::string libraryFolderFor(const std::filesystem::path& picked, const std::string& home);
    // The knowledge root as the session chooser compares with: tilde-expanded, standardised.
    static std::string rootPath(const std::string& knowledgeRoot);
    // `picked` relative to `root` ("Clients/Acme/", "" for the root itself), or none when it is
    // not inside. Inside means equal, or beginning with the root followed by "/".
    static std::optional<std::string> folderInside(const std::string& picked, const std::string& root);
};

}  // namespace mirelo

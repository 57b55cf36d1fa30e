#pragma once

#include <chrono>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "platform/foundation/Environment.h"

namespace platform::appkit {

// Opening files with the desktop's default applications and showing them in the file manager:
// the workspace's open and reveal calls.
//
// Opening starts the opener (xdg-open, found on the environment's PATH, unless another program
// is given) detached, with the path as its one argument and no shell in between, so nothing in
// a path is ever read as a command. Revealing asks the file manager on the session bus (the
// environment's DBUS_SESSION_BUS_ADDRESS) to show the items selected
// (org.freedesktop.FileManager1.ShowItems); when no file manager answers (no bus, nobody owning
// the name, an error reply or no reply in time) the folder holding the first item is opened
// instead.
//
// Main thread only: a reveal returns at once and its answer is handled on the calling thread's
// Qt event loop, so a Qt application object must exist.
class Workspace {
public:
    struct Options {
        // The program that opens a file or folder with its default application; none: xdg-open.
        std::optional<std::filesystem::path> opener;
        // Read for PATH, the bus address and the opener's own environment; must outlive the
        // workspace.
        const foundation::Environment* environment = &foundation::Environment::process();
        // How long the file manager may take to answer a reveal.
        std::chrono::milliseconds revealTimeout{25000};
    };

    Workspace();
    explicit Workspace(Options options);

    // Opens the file (or folder) with its default application. False when the opener could
    // not be started (not installed, not executable); what it then does is not watched.
    bool open(const std::filesystem::path& path) const;

    // Shows the files selected in a file-manager window. Nothing for an empty list.
    void activateFileViewerSelecting(const std::vector<std::filesystem::path>& files) const;

private:
    std::optional<std::filesystem::path> openerProgram() const;

    Options options_;
};

}  // namespace platform::appkit

#pragma once

#include <QSize>
#include <QWidget>

#include <chrono>
#include <filesystem>
#include <functional>
#include <iostream>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/controller/CapturePose.h"
#include "platform/foundation/Environment.h"

namespace mirelo {

class AppController;

// The documentation screenshots: the five settings panes, the popover in three states, the
// Recordings window, a slice of the newest recording's note and the live overlay (collapsed
// and expanded), each the real view inside painted chrome, posed, rendered in a frameless
// window of its own on the dark appearance and written as "<name>.png" (twice the size in
// points) into the output folder: MIRELO_CAPTURE_DOCS, or "docs/images" under the working
// folder when that is empty, "1" or "true" in any case.
//
// It refuses to photograph the user's own library: MIRELO_CONFIG and MIRELO_SUPPORT_DIR must
// both name something (status 2). Statuses: 1 the folder cannot be made or a shot was not
// written; 0 every shot written. Written shots are listed on the output, failures and
// refusals go to the error stream. A PNG of 12,000 bytes or fewer counts as blank and is not
// written, and so is one whose view (the widget named `subjectName` in the shot, when it has
// one) shows a single colour only, whatever chrome is painted around it. A shot's size is the
// least the picture has; a larger view is never cut. Main thread only; needs a Qt application.
class DocCapture {
public:
    static constexpr std::size_t blankBytes = 12000;
    static constexpr const char* subjectName = "docSubject";

    struct Shot {
        std::string name;
        std::optional<CapturePose> pose;  // none: the controller stays as the last shot left it
        std::optional<QSize> size;        // none: the view's own size
        double settle = 0;                // seconds the event loop turns before the capture
        std::function<QWidget*()> view;   // made when the shot is rendered
    };

    // Turns the event loop for that long.
    using Settle = std::function<void(std::chrono::duration<double>)>;

    struct Options {
        std::ostream* out = &std::cout;
        std::ostream* err = &std::cerr;
        const platform::foundation::Environment* environment = &platform::foundation::Environment::process();
        // The folder "docs/images" is made in; none: the process's working folder.
        std::optional<std::filesystem::path> workingFolder;
        // The controller pictured; none: the application's own (AppController::shared()).
        std::function<AppController&()> controller;
        Settle settle = standardSettle();
        std::chrono::duration<double> startupSettle{0.8};
        // The shots taken; none: allShots().
        std::function<std::vector<Shot>(AppController&)> shots;
    };

    static int perform();
    static int perform(Options options);

    // The output folder (not made here).
    static std::filesystem::path resolveOutputDir(const platform::foundation::Environment& environment,
                                                  const std::filesystem::path& workingFolder);
    // The shots in order; selects the newest recording in the controller, so the library
    // opens with it. The note slice is left out when that recording has no note.
    static std::vector<Shot> allShots(AppController& controller);
    static Shot menuShot(const std::string& name, AppController& controller, CapturePose pose);
    // Renders the shot and writes its PNG; true when the file was written. The shot's window
    // is handed to `keep`, which holds it open.
    static bool render(const Shot& shot, const std::filesystem::path& file, AppController& controller,
                       const Settle& settle, std::ostream& err, std::vector<std::unique_ptr<QWidget>>& keep);

    static Settle standardSettle();
};

}  // namespace mirelo

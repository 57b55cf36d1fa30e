#pragma once

namespace mirelo {

// The program: a session verb when the command line names one; otherwise, after the
// remembered folder access is reopened, the diagnostic mode the environment selects, or the
// normal app (single instance, install offer, controller, status bar, SIGTERM handling).
// Without DISPLAY, WAYLAND_DISPLAY and QT_QPA_PLATFORM the app runs on Qt's offscreen
// platform and logs "app: no display — running without windows"; diagnostic runs always do.
// Expects SIGTERM to be blocked already (see TerminationWatcher). Answers the exit status.
class MireloApp {
public:
    static int run(int argc, char** argv);
};

}  // namespace mirelo

#include <climits>
#include <cstdio>
#include <iostream>

#include <unistd.h>

#include "app/entry/MireloApp.h"
#include "app/entry/TerminationWatcher.h"
#include "app/intents/SessionVerb.h"
#include "engine/support/Log.h"

int main(int argc, char** argv) {
    // SIGTERM and SIGINT are blocked before any thread exists, so that every thread inherits
    // the block and the signals are only ever read on the main thread: while a start waits for
    // another instance, then SIGTERM on the main loop (a diagnostic run or a verb unblocks both
    // again for their default action). Shared libraries start threads of their own before main()
    // runs (a numerics library's pool), so a process started without the block blocks them and
    // starts itself again: the mask survives exec, and those threads inherit it.
    if (!mirelo::TerminationWatcher::blockedInProcess()) {
        mirelo::TerminationWatcher::blockInProcess();
        // The program's own path, so that the new image keeps the program's name in ps, top and
        // /proc/<pid>/comm (which the kernel takes from the file name that exec was given);
        // "/proc/self/exe" itself only when the file can no longer be named (replaced meanwhile).
        char self[PATH_MAX];
        const ssize_t length = ::readlink("/proc/self/exe", self, sizeof self - 1);
        if (length > 0) {
            self[length] = '\0';
            ::execv(self, argv);
        }
        ::execv("/proc/self/exe", argv);
        // Not possible here: go on with the block on this thread only.
    }
    const int status = mirelo::MireloApp::run(argc, argv);
    // The controller and its workers live to the end of the process: leave without running
    // static destructors under their feet, once the log and the standard streams are out.
    // A session verb logs nothing, so it makes no state folder for the log either.
    if (argc < 2 || !mirelo::SessionVerb::isVerb(argv[1])) mirelo::Log::flush();
    std::cout.flush();
    std::cerr.flush();
    std::fflush(nullptr);
    ::_exit(status);
}

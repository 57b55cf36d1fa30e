#include <cstdio>
#include <iostream>

#include <signal.h>
#include <unistd.h>

#include "app/entry/MireloApp.h"
#include "app/entry/TerminationWatcher.h"
#include "engine/support/Log.h"

int main(int argc, char** argv) {
    // SIGTERM is blocked before any thread exists, so that every thread inherits the block and
    // the signal is only ever read on the main loop (or, in a diagnostic run, unblocked again
    // on the main thread for its default action). Shared libraries start threads of their own
    // before main() runs (a numerics library's pool), so a process started without the block
    // blocks it and starts itself again: the mask survives exec, and those threads inherit it.
    sigset_t mask;
    ::pthread_sigmask(SIG_SETMASK, nullptr, &mask);
    if (!::sigismember(&mask, SIGTERM)) {
        mirelo::TerminationWatcher::blockInProcess();
        ::execv("/proc/self/exe", argv);
        // Not possible here: go on with the block on this thread only.
    }
    const int status = mirelo::MireloApp::run(argc, argv);
    // The controller and its workers live to the end of the process: leave without running
    // static destructors under their feet, once the log and the standard streams are out.
    mirelo::Log::flush();
    std::cout.flush();
    std::cerr.flush();
    std::fflush(nullptr);
    ::_exit(status);
}

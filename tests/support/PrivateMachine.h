#pragma once

#include <filesystem>

namespace mirelo::testing {

// Gives the whole test process a machine of its own before the first test runs: a temporary
// home with its XDG folders and a private runtime folder, no display, and a session bus and a
// sound server that cannot be reached, so nothing a test runs reads or writes the real user's
// files, windows, bus or sound. Variables the program reads (MIRELO_*) are cleared, so a
// developer's own settings never leak in. A test that needs a display, a bus or a sound server
// starts its own and points the variable at it. The system log is the process's own too
// (SystemLogSink.h): no entry reaches a system logger of the machine. The folder goes when the
// process ends.
class PrivateMachine {
public:
    // Called once, first thing in main(); later calls do nothing.
    static void install();
    // Gives the test about to run a new home with its XDG folders and runtime folder, and
    // removes the one the test before it had: tests sharing a process never see each other's
    // files. Called before each test (HomePerTest.h).
    static void renewHome();
    // The folder holding the private home; empty before install().
    static const std::filesystem::path& root();
};

}  // namespace mirelo::testing

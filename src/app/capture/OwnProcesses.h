#pragma once

#include <filesystem>

namespace mirelo {

// The processes that are this program's own: this process and every process that runs the same
// program file (a second instance, the headless self-check). What they start is not: a program
// opened for the user (the file opener, the vault command, the notification settings) and
// whatever that starts in turn is the user's, a meeting app among them. Stateless past its two
// values: each question reads /proc afresh. Callable from any thread.
class OwnProcesses {
public:
    // The running program (its /proc/self/exe) and this process.
    static OwnProcesses ofThisProgram();

    // `processId` counts by itself (it may run another program: a test); any other process
    // counts when it runs `program`.
    OwnProcesses(std::filesystem::path program, int processId);

    bool includes(int processId) const;

private:
    bool runsTheProgram(int processId) const;

    std::filesystem::path program_;
    int processId_;
};

}  // namespace mirelo

#pragma once

#include <filesystem>

namespace mirelo {

// The processes that are this program's own: this process, every process that runs the same
// program file (a second instance, the headless self-check), and every process one of those
// started, however far down (children, their children). Stateless past its two values: each
// question reads /proc afresh. Callable from any thread.
class OwnProcesses {
public:
    // The running program (its /proc/self/exe) and this process.
    static OwnProcesses ofThisProgram();

    // `processId` counts by itself only: what it starts counts when it runs `program`.
    OwnProcesses(std::filesystem::path program, int processId);

    bool includes(int processId) const;

private:
    bool runsTheProgram(int processId) const;

    std::filesystem::path program_;
    int processId_;
};

}  // namespace mirelo

#pragma once

#include <sys/types.h>

#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace platform::foundation {

// One program run as a child process with its three standard streams on pipes: the Linux
// stand-in for the platform's process class. The program path is used literally (no PATH
// search, no tilde expansion; a relative path is taken against this process's current
// folder), the arguments are passed as separate words with no shell in between, and the
// environment given is exactly the child's.
//
// The child leads a process group of its own, so terminate() reaches everything it started
// (a shell script's commands, too) unless they left the group. Other descriptors of this
// process are not inherited, and the child starts with default signal handling.
//
// Two internal threads serve each child: one feeds standard input and drains both outputs
// (so a child writing more than a pipe holds never stalls, and input a child does not read
// never blocks anyone), one waits for the exit. Both keep the object alive until they are
// done, so the caller may drop its pointer at any time.
class ChildProcess : public std::enable_shared_from_this<ChildProcess> {
public:
    struct Launch {
        std::filesystem::path executable;
        std::vector<std::string> arguments;
        std::optional<std::filesystem::path> currentDirectory;  // absent: this process's current folder
        std::map<std::string, std::string> environment;
        // Written to the child's standard input, which is then closed. Absent: standard input
        // is a pipe closed at once, so the child reads end-of-file.
        std::optional<std::string> standardInput;
    };

    enum class TerminationReason { exit, uncaughtSignal };

    struct Outcome {
        TerminationReason reason = TerminationReason::exit;
        int terminationStatus = 0;  // the exit status, or the number of the signal that ended the child
        std::string standardOutput;
        std::string standardError;
    };

    // Called once, on one of the internal threads, when the child has exited and both of its
    // output streams have reached their end (a stream that failed to read counts as empty).
    using Completion = std::function<void(Outcome)>;

    // Starts the child and returns once it runs the program. Throws ChildProcessError when
    // it cannot be started (the program is missing or not executable, the folder cannot be
    // entered, the system is out of processes or descriptors); nothing is left running then.
    static std::shared_ptr<ChildProcess> launch(Launch launch, Completion completion);

    ~ChildProcess();
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;

    pid_t processIdentifier() const { return pid_; }
    // False once the child has exited (even while a descendant still holds its output open).
    bool isRunning() const;
    // Sends SIGTERM to the child's process group; nothing forced follows. Harmless at any
    // time: once the child has been waited for, nothing is sent.
    void terminate();

private:
    ChildProcess(pid_t pid, Completion completion);

    static void pump(std::shared_ptr<ChildProcess> self, int inputFd, int outputFd, int errorFd,
                     std::optional<std::string> input);
    static void awaitExit(std::shared_ptr<ChildProcess> self);

    void outputsEnded(std::string standardOutput, std::string standardError);
    void exited(TerminationReason reason, int status);
    // Both called with mutex_ held.
    void reapLocked();
    std::optional<Outcome> finishLocked();

    const pid_t pid_;
    mutable std::mutex mutex_;
    Completion completion_;
    bool hasExited_ = false;
    bool outputsDone_ = false;
    bool delivered_ = false;
    bool reaped_ = false;
    bool terminateRequested_ = false;
    TerminationReason reason_ = TerminationReason::exit;
    int status_ = 0;
    std::string standardOutput_;
    std::string standardError_;
};

}  // namespace platform::foundation

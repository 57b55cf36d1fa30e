#include "platform/foundation/ChildProcess.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <system_error>
#include <thread>

#include "platform/foundation/ChildProcessError.h"

namespace platform::foundation {
namespace {

// What the child reports through its error pipe when it cannot reach the program.
enum class FailedStep : int { streams = 1, directory = 2, program = 3 };

struct StartFailure {
    FailedStep step;
    int errorNumber;
};

void closeQuietly(int& fd) {
    if (fd >= 0) ::close(fd);
    fd = -1;
}

// Keeps the child's ends of the pipes off descriptors 0-2, so that connecting them as the
// standard streams can never overwrite one another when this process runs with a standard
// stream closed.
int aboveStandardStreams(int fd) {
    if (fd > 2) return fd;
    const int moved = ::fcntl(fd, F_DUPFD_CLOEXEC, 3);
    const int error = errno;
    ::close(fd);
    errno = error;
    return moved;
}

bool makePipe(int ends[2]) {
    if (::pipe2(ends, O_CLOEXEC) != 0) return false;
    ends[0] = aboveStandardStreams(ends[0]);
    ends[1] = aboveStandardStreams(ends[1]);
    if (ends[0] < 0 || ends[1] < 0) {
        const int error = errno;
        closeQuietly(ends[0]);
        closeQuietly(ends[1]);
        errno = error;
        return false;
    }
    return true;
}

std::string describe(const StartFailure& failure, const std::filesystem::path& program,
                     const std::optional<std::filesystem::path>& directory) {
    const std::string reason = std::strerror(failure.errorNumber);
    switch (failure.step) {
        case FailedStep::streams:
            return "could not connect the standard streams of \u201C" + program.string() + "\u201D: " + reason;
        case FailedStep::directory:
            return "could not enter the working directory \u201C" + (directory ? directory->string() : std::string()) +
                   "\u201D: " + reason;
        case FailedStep::program:
            break;
    }
    return "could not run \u201C" + program.string() + "\u201D: " + reason;
}

// Runs in the child between fork and exec: only async-signal-safe calls from here on.
[[noreturn]] void becomeProgram(const char* program, char* const* argv, char* const* envp, const char* directory,
                                int inputFd, int outputFd, int errorFd, int reportFd) {
    StartFailure failure{FailedStep::streams, 0};
    ::setpgid(0, 0);

    struct sigaction standard {};
    standard.sa_handler = SIG_DFL;
    for (int number = 1; number < NSIG; ++number) ::sigaction(number, &standard, nullptr);
    sigset_t none;
    ::sigemptyset(&none);
    ::sigprocmask(SIG_SETMASK, &none, nullptr);

    if (::dup2(inputFd, STDIN_FILENO) < 0 || ::dup2(outputFd, STDOUT_FILENO) < 0 ||
        ::dup2(errorFd, STDERR_FILENO) < 0) {
        failure.errorNumber = errno;
    } else if (directory && ::chdir(directory) != 0) {
        failure = {FailedStep::directory, errno};
    } else {
        // Descriptors this process opened without close-on-exec stay out of the program.
        ::close_range(3, ~0U, CLOSE_RANGE_CLOEXEC);
        ::execve(program, argv, envp);
        failure = {FailedStep::program, errno};
    }
    ssize_t ignored = ::write(reportFd, &failure, sizeof failure);
    (void)ignored;
    ::_exit(127);
}

}  // namespace

ChildProcess::ChildProcess(pid_t pid, Completion completion) : pid_(pid), completion_(std::move(completion)) {}

ChildProcess::~ChildProcess() = default;

std::shared_ptr<ChildProcess> ChildProcess::launch(Launch launch, Completion completion) {
    std::filesystem::path program = launch.executable;
    if (!program.empty() && program.is_relative()) {
        std::error_code error;
        const auto here = std::filesystem::current_path(error);
        if (error)
            throw ChildProcessError("could not run \u201C" + program.string() +
                                    "\u201D: the current directory is unknown: " + error.message());
        program = here / program;
    }

    // Everything the child needs is prepared here: after fork it may not allocate.
    std::vector<std::string> words;
    words.reserve(launch.arguments.size() + 1);
    words.push_back(program.string());
    for (auto& argument : launch.arguments) words.push_back(std::move(argument));
    std::vector<char*> argv;
    for (auto& word : words) argv.push_back(word.data());
    argv.push_back(nullptr);

    std::vector<std::string> entries;
    entries.reserve(launch.environment.size());
    for (const auto& [name, value] : launch.environment) entries.push_back(name + "=" + value);
    std::vector<char*> envp;
    for (auto& entry : entries) envp.push_back(entry.data());
    envp.push_back(nullptr);

    const std::string directory = launch.currentDirectory ? launch.currentDirectory->string() : std::string();
    const std::string programText = program.string();

    int input[2] = {-1, -1}, output[2] = {-1, -1}, error[2] = {-1, -1}, report[2] = {-1, -1};
    auto closeAll = [&] {
        for (int* ends : {input, output, error, report}) {
            closeQuietly(ends[0]);
            closeQuietly(ends[1]);
        }
    };
    if (!makePipe(input) || !makePipe(output) || !makePipe(error) || !makePipe(report)) {
        const int number = errno;
        closeAll();
        throw ChildProcessError("could not create the pipes for \u201C" + programText + "\u201D: " +
                                std::strerror(number));
    }

    const pid_t pid = ::fork();
    if (pid < 0) {
        const int number = errno;
        closeAll();
        throw ChildProcessError("could not start a child process for \u201C" + programText + "\u201D: " +
                                std::strerror(number));
    }
    if (pid == 0)
        becomeProgram(programText.c_str(), argv.data(), envp.data(), launch.currentDirectory ? directory.c_str() : nullptr,
                      input[0], output[1], error[1], report[1]);

    closeQuietly(input[0]);
    closeQuietly(output[1]);
    closeQuietly(error[1]);
    closeQuietly(report[1]);

    // The report pipe closes without a word once the program runs (close-on-exec).
    StartFailure failure{};
    ssize_t got;
    do {
        got = ::read(report[0], &failure, sizeof failure);
    } while (got < 0 && errno == EINTR);
    closeQuietly(report[0]);
    if (got == static_cast<ssize_t>(sizeof failure)) {
        while (::waitpid(pid, nullptr, 0) < 0 && errno == EINTR) {
        }
        closeAll();
        throw ChildProcessError(describe(failure, program, launch.currentDirectory));
    }

    if (!launch.standardInput) closeQuietly(input[1]);

    std::shared_ptr<ChildProcess> child(new ChildProcess(pid, std::move(completion)));
    try {
        std::thread(&ChildProcess::pump, child, input[1], output[0], error[0], std::move(launch.standardInput)).detach();
    } catch (const std::system_error& failed) {
        ::kill(-pid, SIGKILL);
        while (::waitpid(pid, nullptr, 0) < 0 && errno == EINTR) {
        }
        closeAll();
        throw ChildProcessError("could not watch the child process of \u201C" + programText + "\u201D: " +
                                failed.what());
    }
    // From here the pump thread owns the pipe ends.
    try {
        std::thread(&ChildProcess::awaitExit, child).detach();
    } catch (const std::system_error& failed) {
        {
            std::lock_guard lock(child->mutex_);
            child->delivered_ = true;  // the caller hears of this failure only
            child->terminateRequested_ = true;
        }
        ::kill(-pid, SIGKILL);
        awaitExit(child);  // reaps it
        throw ChildProcessError("could not watch the child process of \u201C" + programText + "\u201D: " +
                                failed.what());
    }
    return child;
}

bool ChildProcess::isRunning() const {
    std::lock_guard lock(mutex_);
    return !hasExited_;
}

void ChildProcess::terminate() {
    std::lock_guard lock(mutex_);
    terminateRequested_ = true;
    // While the child has not been waited for, its process identifier (and so its group's)
    // cannot have been handed to another process.
    if (reaped_) return;
    ::kill(-pid_, SIGTERM);
    if (hasExited_) reapLocked();
}

void ChildProcess::pump(std::shared_ptr<ChildProcess> self, int inputFd, int outputFd, int errorFd,
                        std::optional<std::string> input) {
    // Writing to a child that closed its input raises SIGPIPE in the writing thread; blocked
    // here, it stays pending on this thread and the write fails with EPIPE instead.
    sigset_t pipeSignal;
    ::sigemptyset(&pipeSignal);
    ::sigaddset(&pipeSignal, SIGPIPE);
    ::pthread_sigmask(SIG_BLOCK, &pipeSignal, nullptr);

    if (inputFd >= 0) ::fcntl(inputFd, F_SETFL, ::fcntl(inputFd, F_GETFL) | O_NONBLOCK);
    size_t written = 0;

    std::string collected[2];
    int readers[2] = {outputFd, errorFd};
    std::array<char, 1 << 16> buffer{};

    while (readers[0] >= 0 || readers[1] >= 0) {
        pollfd watched[3];
        nfds_t count = 0;
        int slot[3];
        for (int i = 0; i < 2; ++i) {
            if (readers[i] < 0) continue;
            watched[count] = {readers[i], POLLIN, 0};
            slot[count++] = i;
        }
        if (inputFd >= 0) {
            watched[count] = {inputFd, POLLOUT, 0};
            slot[count++] = 2;
        }
        if (::poll(watched, count, -1) < 0) {
            if (errno == EINTR) continue;
            break;  // cannot wait any more: what was read so far is all there is
        }
        for (nfds_t k = 0; k < count; ++k) {
            if (watched[k].revents == 0) continue;
            const int which = slot[k];
            if (which == 2) {
                if (watched[k].revents & POLLOUT) {
                    const std::string& bytes = *input;
                    const ssize_t n = ::write(inputFd, bytes.data() + written, bytes.size() - written);
                    if (n > 0) written += static_cast<size_t>(n);
                    const bool retry = n < 0 && (errno == EINTR || errno == EAGAIN);
                    if (written == bytes.size() || (n < 0 && !retry)) closeQuietly(inputFd);
                } else {
                    closeQuietly(inputFd);  // the child closed its end: the rest is not wanted
                }
                continue;
            }
            const ssize_t n = ::read(readers[which], buffer.data(), buffer.size());
            if (n > 0) {
                collected[which].append(buffer.data(), static_cast<size_t>(n));
            } else if (n == 0) {
                closeQuietly(readers[which]);
            } else if (errno != EINTR && errno != EAGAIN) {
                collected[which].clear();  // an unreadable stream counts as empty
                closeQuietly(readers[which]);
            }
        }
    }
    closeQuietly(readers[0]);
    closeQuietly(readers[1]);
    closeQuietly(inputFd);
    self->outputsEnded(std::move(collected[0]), std::move(collected[1]));
}

void ChildProcess::awaitExit(std::shared_ptr<ChildProcess> self) {
    // WNOWAIT leaves the child waitable: it is reaped only when nothing more will be sent to
    // its group (see reapLocked).
    siginfo_t info{};
    int result;
    do {
        result = ::waitid(P_PID, static_cast<id_t>(self->pid_), &info, WEXITED | WNOWAIT);
    } while (result < 0 && errno == EINTR);
    if (result < 0) {
        // Someone else in this process waited for it first; its status is lost.
        self->exited(TerminationReason::exit, -1);
        return;
    }
    if (info.si_code == CLD_EXITED)
        self->exited(TerminationReason::exit, info.si_status);
    else
        self->exited(TerminationReason::uncaughtSignal, info.si_status);
}

void ChildProcess::outputsEnded(std::string standardOutput, std::string standardError) {
    std::optional<Outcome> outcome;
    {
        std::lock_guard lock(mutex_);
        outputsDone_ = true;
        standardOutput_ = std::move(standardOutput);
        standardError_ = std::move(standardError);
        outcome = finishLocked();
    }
    if (outcome && completion_) completion_(std::move(*outcome));
}

void ChildProcess::exited(TerminationReason reason, int status) {
    std::optional<Outcome> outcome;
    {
        std::lock_guard lock(mutex_);
        hasExited_ = true;
        reason_ = reason;
        status_ = status;
        if (terminateRequested_) reapLocked();
        outcome = finishLocked();
    }
    if (outcome && completion_) completion_(std::move(*outcome));
}

std::optional<ChildProcess::Outcome> ChildProcess::finishLocked() {
    if (!hasExited_ || !outputsDone_ || delivered_) return std::nullopt;
    delivered_ = true;
    reapLocked();
    return Outcome{reason_, status_, std::move(standardOutput_), std::move(standardError_)};
}

void ChildProcess::reapLocked() {
    if (reaped_) return;
    reaped_ = true;
    // The child has exited (awaitExit saw it), so this returns at once.
    while (::waitpid(pid_, nullptr, 0) < 0 && errno == EINTR) {
    }
}

}  // namespace platform::foundation

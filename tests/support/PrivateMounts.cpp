/*
 * Forks a child, moves it into a mount namespace of its own and runs the test's function there,
 * while the parent collects the child's standard output and error through one pipe. A reserved
 * exit status tells the parent that no namespace could be made and that the collected text is the
 * reason; with any other ending the body counts as run. The parent reads to the end of the pipe
 * before it reaps the child, so a body that writes more than a pipe holds cannot block against a
 * parent that is only waiting.
 */
#include "support/PrivateMounts.h"

#include <fcntl.h>
#include <linux/capability.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <system_error>

namespace mirelo::testing {
namespace {

// The child reports a namespace it could not make with this status and the reason on its
// standard error; a body never returns it on purpose.
constexpr int noNamespace = 125;

// The text goes out in a single write, because the kernel takes an id map whole and only once; a
// short write counts as failure.
bool writeFile(const char* path, const std::string& text) {
    const int fd = ::open(path, O_WRONLY | O_CLOEXEC);
    if (fd < 0) return false;
    const bool written = ::write(fd, text.data(), text.size()) == static_cast<ssize_t>(text.size());
    ::close(fd);
    return written;
}

// Removes CAP_SYS_ADMIN from the effective and permitted sets, so the process can no longer
// mount in the machine's namespaces (a user namespace made afterwards still grants it there).
bool dropMountRight() {
    __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};
    __user_cap_data_struct data[_LINUX_CAPABILITY_U32S_3]{};
    // capset replaces all three sets, so the current ones are read first and the other
    // capabilities go back unchanged.
    if (::syscall(SYS_capget, &header, data) != 0) return false;
    // CAP_SYS_ADMIN is 21, so this picks word 0 and bit 1 << 21; capabilities from 32 up live in
    // the second word.
    const unsigned word = CAP_SYS_ADMIN / 32, bit = 1u << (CAP_SYS_ADMIN % 32);
    data[word].effective &= ~bit;
    data[word].permitted &= ~bit;
    data[word].inheritable &= ~bit;
    return ::syscall(SYS_capset, &header, data) == 0;
}

// Makes the calling (single-threaded) child a mount namespace of its own; returns why not.
std::string enterPrivateMounts(PrivateMounts::Privilege privilege, bool& userNamespace) {
    // Dropping the right has to come before the first unshare, which then fails and leads into the
    // user namespace branch.
    if (privilege == PrivateMounts::Privilege::dropped && !dropMountRight())
        return std::string("cannot give up the right to mount: ") + std::strerror(errno);
    if (::unshare(CLONE_NEWNS) != 0) {
        // Read before unsharing: inside a new user namespace with no map yet, both calls return
        // the overflow id instead of the real one.
        const uid_t uid = ::geteuid();
        const gid_t gid = ::getegid();
        if (::unshare(CLONE_NEWUSER | CLONE_NEWNS) != 0)
            return std::string("neither a mount namespace nor a user namespace: ") + std::strerror(errno);
        userNamespace = true;
        // The kernel refuses a gid map from an unprivileged process until setgroups is denied, so
        // that write comes first. User 1000 gets the map "1000 1000 1": one id, mapped to itself.
        if (!writeFile("/proc/self/setgroups", "deny") ||
            !writeFile("/proc/self/uid_map", std::to_string(uid) + " " + std::to_string(uid) + " 1\n") ||
            !writeFile("/proc/self/gid_map", std::to_string(gid) + " " + std::to_string(gid) + " 1\n"))
            return std::string("cannot map the user into its namespace: ") + std::strerror(errno);
    }
    // The new namespace starts with copies of the old mounts, which may still propagate to their
    // peers. This cuts the whole tree off before the body mounts anything.
    if (::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0)
        return std::string("cannot make the mounts private: ") + std::strerror(errno);
    return {};
}

}  // namespace

// The body works on a forked copy of the process, so variables it changes stay unchanged in the
// caller; only its status and its text come back.
PrivateMounts::Outcome PrivateMounts::run(const std::function<int()>& body, Privilege privilege) {
    Outcome outcome;
    int channel[2];
    if (::pipe2(channel, O_CLOEXEC) != 0) {
        outcome.refusal = std::string("pipe: ") + std::strerror(errno);
        return outcome;
    }
    // Text still buffered here would be copied by the fork and written a second time, into the
    // pipe.
    std::fflush(nullptr);
    const pid_t child = ::fork();
    if (child < 0) {
        outcome.refusal = std::string("fork: ") + std::strerror(errno);
        ::close(channel[0]);
        ::close(channel[1]);
        return outcome;
    }
    if (child == 0) {
        ::dup2(channel[1], STDOUT_FILENO);
        ::dup2(channel[1], STDERR_FILENO);
        bool userNamespace = false;
        const std::string refusal = enterPrivateMounts(privilege, userNamespace);
        if (!refusal.empty()) {
            std::fprintf(stderr, "%s", refusal.c_str());
            std::fflush(nullptr);
            ::_exit(noNamespace);
        }
        // The first byte tells the parent which kind of namespace ran the body.
        std::fputc(userNamespace ? 'U' : 'M', stdout);
        // Stays 1 when the body throws, so an exception reads as a failed body that ran, with its
        // message in the output.
        int status = 1;
        try {
            status = body();
        } catch (const std::exception& error) {
            std::fprintf(stderr, "\nuncaught exception: %s\n", error.what());
        } catch (...) {
            std::fprintf(stderr, "\nuncaught exception\n");
        }
        // _exit does not flush stdio, so text the body left in a buffer would be lost without
        // this.
        std::fflush(nullptr);
        ::_exit(status);
    }
    ::close(channel[1]);
    std::string output;
    char buffer[4096];
    // The read returns 0 once every write end is closed. A background process the body leaves
    // behind with its standard output open keeps this loop waiting.
    for (ssize_t n; (n = ::read(channel[0], buffer, sizeof buffer)) != 0;) {
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) break;
        output.append(buffer, static_cast<std::size_t>(n));
    }
    ::close(channel[0]);
    int status = 0;
    while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    if (WIFEXITED(status) && WEXITSTATUS(status) == noNamespace) {
        outcome.refusal = output;
        return outcome;
    }
    outcome.ran = true;
    // A child ended by a signal gets the shell's convention: SIGKILL (9) gives 137.
    outcome.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    if (!output.empty()) {
        outcome.userNamespace = output.front() == 'U';
        output.erase(0, 1);
    }
    outcome.output = std::move(output);
    return outcome;
}

void PrivateMounts::mountSmallDisk(const std::string& folder, unsigned long bytes) {
    // The kernel counts a tmpfs in whole pages and rounds the size up; a size of 0 means no limit.
    const std::string options = "size=" + std::to_string(bytes) + ",mode=0755";
    if (::mount("tmpfs", folder.c_str(), "tmpfs", 0, options.c_str()) != 0)
        throw std::system_error(errno, std::generic_category(), "mount a tmpfs at " + folder);
}

// Only the variable's presence counts: CI set to an empty value still forbids skipping.
bool PrivateMounts::maySkip() { return std::getenv("CI") == nullptr; }

}  // namespace mirelo::testing

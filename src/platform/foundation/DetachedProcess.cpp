/*
 * Starts a program with posix_spawn and returns its process id at once. The word and environment
 * lists become null-terminated pointer arrays, the file actions and attributes describe the
 * child's descriptors, signals and group, and a detached thread then waits for the child to end.
 */
#include "platform/foundation/DetachedProcess.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <system_error>
#include <thread>

#include "platform/foundation/ChildProcessError.h"

namespace platform::foundation {

pid_t DetachedProcess::start(const std::filesystem::path& executable, const std::vector<std::string>& arguments,
                             const std::map<std::string, std::string>& environment) {
    // These strings own the characters argv points to. The list is complete before the first
    // pointer is taken, because growing it later would move the strings; entries and envp follow
    // the same order.
    std::vector<std::string> words{executable.string()};
    words.insert(words.end(), arguments.begin(), arguments.end());
    std::vector<char*> argv;
    for (auto& word : words) argv.push_back(word.data());
    argv.push_back(nullptr);
    std::vector<std::string> entries;
    for (const auto& [name, value] : environment) entries.push_back(name + "=" + value);
    std::vector<char*> envp;
    for (auto& entry : entries) envp.push_back(entry.data());
    envp.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawnattr_t attributes;
    ::posix_spawn_file_actions_init(&actions);
    ::posix_spawnattr_init(&attributes);
    // File actions run in the order they are added: descriptors 0 to 2 are reopened on /dev/null
    // first, then everything from 3 up is closed.
    for (int fd : {STDIN_FILENO, STDOUT_FILENO, STDERR_FILENO})
        ::posix_spawn_file_actions_addopen(&actions, fd, "/dev/null", fd == STDIN_FILENO ? O_RDONLY : O_WRONLY, 0);
    ::posix_spawn_file_actions_addclosefrom_np(&actions, 3);
    // A blocked or ignored signal would otherwise stay so across the exec, and the child could
    // miss a SIGTERM.
    sigset_t none, all;
    ::sigemptyset(&none);
    ::sigfillset(&all);
    ::posix_spawnattr_setsigmask(&attributes, &none);
    ::posix_spawnattr_setsigdefault(&attributes, &all);
    ::posix_spawnattr_setpgroup(&attributes, 0);
    ::posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETPGROUP);

    pid_t pid = 0;
    // posix_spawn returns the error number instead of setting errno, and it takes the path as
    // given, without a PATH search.
    const int failed = ::posix_spawn(&pid, words.front().c_str(), &actions, &attributes, argv.data(), envp.data());
    ::posix_spawn_file_actions_destroy(&actions);
    ::posix_spawnattr_destroy(&attributes);
    if (failed != 0)
        throw ChildProcessError("could not run \u201C" + executable.string() + "\u201D: " + std::strerror(failed));

    // The lambda copies the pid because this call returns before the child ends. waitpid is
    // repeated when a signal interrupts it.
    try {
        std::thread([pid] {
            while (::waitpid(pid, nullptr, 0) < 0 && errno == EINTR) {
            }
        }).detach();
    } catch (const std::system_error&) {
        // Without a reaper the child still runs; it is reaped when this process ends.
    }
    return pid;
}

}  // namespace platform::foundation

#pragma once

#include <sys/types.h>

#include <filesystem>
#include <map>
#include <string>
#include <vector>

namespace platform::foundation {

// Starts a program that outlives its starter and is never waited for: a program the app
// hands work to (the notification settings, a reopened copy of itself). The program path is
// used literally, the arguments are separate words with no shell in between and the
// environment given is exactly the child's. The child leads a process group of its own,
// starts with default signal handling and an empty signal mask, inherits no descriptor of
// this process and has its standard streams on /dev/null. A thread of its own reaps it when
// it ends, so it never lingers as a zombie.
class DetachedProcess {
public:
    // Returns the child's process id once it runs the program. Throws ChildProcessError
    // when it cannot be started.
    static pid_t start(const std::filesystem::path& executable, const std::vector<std::string>& arguments,
                       const std::map<std::string, std::string>& environment);
};

}  // namespace platform::foundation

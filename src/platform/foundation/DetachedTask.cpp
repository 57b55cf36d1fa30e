#include "platform/foundation/DetachedTask.h"

#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cerrno>
#include <thread>

namespace platform::foundation {

namespace {

int nicenessIncrease(std::optional<TaskPriority> priority) {
    if (!priority) return 0;
    switch (*priority) {
        case TaskPriority::low:
        case TaskPriority::utility: return 5;
        case TaskPriority::background: return 10;
        case TaskPriority::high:
        case TaskPriority::userInitiated:
        case TaskPriority::medium: return 0;
    }
    return 0;
}

}  // namespace

void DetachedTask::start(std::optional<TaskPriority> priority, std::function<void()> body) {
    const int increase = nicenessIncrease(priority);
    std::thread([increase, body = std::move(body)] {
        if (increase > 0) {
            // On Linux a thread's niceness is its own (setpriority on the thread id).
            const auto thread = static_cast<id_t>(::syscall(SYS_gettid));
            errno = 0;
            const int current = ::getpriority(PRIO_PROCESS, thread);
            if (errno == 0) ::setpriority(PRIO_PROCESS, thread, current + increase);
        }
        try {
            body();
        } catch (...) {
            // Nobody awaits a detached task: its failure goes with it.
        }
    }).detach();
}

}  // namespace platform::foundation

/*
 * Starts tasks on threads of their own and has them report back through promises, the only way to
 * wait for them here. One test compares the niceness each thread runs at, the other shows that an
 * exception stays within its task.
 */
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <future>
#include <stdexcept>
#include <thread>

#include "platform/foundation/DetachedTask.h"

using platform::foundation::DetachedTask;
using platform::foundation::TaskPriority;

namespace {

// Linux keeps the niceness per thread, so the thread's id is asked about. The process id would
// give the main thread's value from everywhere.
int ownNiceness() { return ::getpriority(PRIO_PROCESS, static_cast<id_t>(::syscall(SYS_gettid))); }

TEST(DetachedTask, RunsOnAThreadOfItsOwnAtTheGivenPriority) {
    const int base = ownNiceness();
    struct Seen {
        std::thread::id thread;
        int niceness;
    };
    for (const auto& [priority, increase] : {std::pair<std::optional<TaskPriority>, int>{std::nullopt, 0},
                                            {TaskPriority::high, 0},
                                            {TaskPriority::utility, 5},
                                            {TaskPriority::background, 10}}) {
        std::promise<Seen> seen;
        DetachedTask::start(priority, [&seen] { seen.set_value({std::this_thread::get_id(), ownNiceness()}); });
        // Waiting here also keeps the promise alive until the task has set it, which its capture
        // by reference needs.
        const Seen got = seen.get_future().get();
        EXPECT_NE(got.thread, std::this_thread::get_id());
        // Niceness ends at 19: from a base of 12, background would give 22 and is held at 19.
        EXPECT_EQ(got.niceness, std::min(base + increase, 19));
    }
    EXPECT_EQ(ownNiceness(), base);
}

TEST(DetachedTask, AFailingBodyGoesWithItsTask) {
    std::promise<void> reached;
    DetachedTask::start(std::nullopt, [&reached] {
        reached.set_value();
        // An exception that leaves a plain std::thread ends the whole process, so the task has to
        // catch it. The promise is set before, because nothing after this line runs.
        throw std::runtime_error("nobody waits for this");
    });
    reached.get_future().get();
    std::promise<void> next;
    DetachedTask::start(std::nullopt, [&next] { next.set_value(); });
    next.get_future().get();  // the process goes on
}

}  // namespace

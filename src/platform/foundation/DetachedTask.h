#pragma once

#include <functional>
#include <optional>

#include "platform/foundation/TaskPriority.h"

namespace platform::foundation {

// Fire-and-forget work on a thread of its own (the platform's detached task). Tasks started
// one after another are not ordered with respect to each other.
//
// Linux threads run at the process's priority unless they lower their own: low and utility
// tasks run at niceness +5, background ones at +10; high, userInitiated, medium and no
// priority keep the process's niceness (raising it would need privileges). Whatever the body
// throws is dropped with the task, as the task's result is never read.
struct DetachedTask {
    static void start(std::optional<TaskPriority> priority, std::function<void()> body);
};

}  // namespace platform::foundation

#pragma once

namespace platform::foundation {

// How urgent a detached task is (the platform's task priorities; userInitiated is high and
// utility is low, as there).
enum class TaskPriority {
    high,
    userInitiated,
    medium,
    low,
    utility,
    background,
};

}  // namespace platform::foundation

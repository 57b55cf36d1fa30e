#pragma once

#include <cstdint>

namespace aurivox {

// The calling process's own task handle, which the memory probes query. Linux has no task
// ports: the probes find a task as /proc/<id>, so the process id stands in for it.
std::uint32_t get_current_task_port();

}  // namespace aurivox

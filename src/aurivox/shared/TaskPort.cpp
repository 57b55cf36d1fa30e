/*
 * Serves the process id as an unsigned number, asked afresh on each call.
 */
#include "aurivox/shared/TaskPort.h"

#include <unistd.h>

namespace aurivox {

std::uint32_t get_current_task_port() { return static_cast<std::uint32_t>(::getpid()); }

}  // namespace aurivox

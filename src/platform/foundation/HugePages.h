#pragma once

#include <cstddef>

namespace platform::foundation {

// Asks the kernel to back a large, not yet touched block of memory with huge pages (2 MiB
// instead of 4 KiB), so that filling it costs a few hundred page faults instead of hundreds of
// thousands. A hint only: blocks below 4 MiB, systems without transparent huge pages and
// refusals change nothing, and the memory behaves the same either way. Only the 2 MiB-aligned
// part inside the block is advised.
void adviseHugePages(void* address, std::size_t bytes);

}  // namespace platform::foundation

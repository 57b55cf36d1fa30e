#include "platform/foundation/HugePages.h"

#include <sys/mman.h>

#include <cstdint>

namespace platform::foundation {

void adviseHugePages(void* address, std::size_t bytes) {
    constexpr std::uintptr_t hugePage = std::uintptr_t{1} << 21;
    if (address == nullptr || bytes < 2 * hugePage) return;
    const auto begin = (reinterpret_cast<std::uintptr_t>(address) + hugePage - 1) & ~(hugePage - 1);
    const auto end = (reinterpret_cast<std::uintptr_t>(address) + bytes) & ~(hugePage - 1);
    if (end <= begin) return;
    // The result is not checked: without huge pages the memory is simply mapped in 4 KiB steps.
    (void)::madvise(reinterpret_cast<void*>(begin), end - begin, MADV_HUGEPAGE);
}

}  // namespace platform::foundation

/*
 * Fills buffers from the kernel's random source, looping until every byte is written.
 */
#include "platform/foundation/SystemRandom.h"

#include <sys/random.h>

#include <cerrno>
#include <system_error>

namespace platform::foundation {

void SystemRandom::fill(void* bytes, std::size_t size) {
    auto* next = static_cast<unsigned char*>(bytes);
    std::size_t filled = 0;
    while (filled < size) {
        // May deliver fewer bytes than asked: after 256 of 600, the next call asks for 344 at
        // offset 256.
        const ssize_t got = ::getrandom(next + filled, size - filled, 0);
        if (got < 0) {
            if (errno == EINTR) continue;
            throw std::system_error(errno, std::generic_category(), "getrandom");
        }
        filled += static_cast<std::size_t>(got);
    }
}

}  // namespace platform::foundation

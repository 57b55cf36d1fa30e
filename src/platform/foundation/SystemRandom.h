#pragma once

#include <cstddef>

namespace platform::foundation {

// The system's random source (getrandom(2)): for seeds and noise that are not to repeat.
class SystemRandom {
public:
    // Fills `size` bytes; waits for the source only before the system has gathered its first
    // entropy. Throws std::system_error when the source fails.
    static void fill(void* bytes, std::size_t size);
};

}  // namespace platform::foundation

#pragma once

#include <stdexcept>
#include <string>

namespace aurivox {

// Samples that do not fit into an AudioBuffer. what() names how many were offered and how
// many slots were free.
class AudioBufferError : public std::runtime_error {
public:
    AudioBufferError(size_t offered, size_t free)
        : std::runtime_error("Audio buffer overflow: " + std::to_string(offered) + " samples offered, " +
                             std::to_string(free) + " slots free."),
          offered_(offered),
          free_(free) {}

    size_t offered() const { return offered_; }
    size_t free() const { return free_; }

private:
    size_t offered_;
    size_t free_;
};

}  // namespace aurivox

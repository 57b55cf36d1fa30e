#pragma once

#include <cstdint>
#include <filesystem>

namespace mirelo::testing {

// A mono 16-bit linear PCM CAF written byte by byte, so its header can declare rates no tool
// writes (1 Hz, 800 kHz).
class DeclaredRateCaf {
public:
    // `frames` frames of a quiet square wave under a header that declares `rate` Hz. Without
    // `sizeKnown` the data chunk's size is -1 (a writer that never finished), which the
    // platform reads through another decoder.
    static void write(const std::filesystem::path& path, double rate, std::uint32_t frames, bool sizeKnown = true);
};

}  // namespace mirelo::testing

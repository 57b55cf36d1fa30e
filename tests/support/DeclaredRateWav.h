#pragma once

#include <cstdint>
#include <filesystem>

namespace mirelo::testing {

// A mono 16-bit PCM WAV written byte by byte, so its header can declare rates no tool writes
// (1 Hz, 800 kHz).
class DeclaredRateWav {
public:
    // `frames` frames of a quiet square wave under a header that declares `rate` Hz.
    static void write(const std::filesystem::path& path, std::uint32_t rate, std::uint32_t frames);
};

}  // namespace mirelo::testing

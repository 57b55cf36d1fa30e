#pragma once

#include <filesystem>
#include <vector>

namespace mirelo::testing {

// Audio files whose headers declare a rate no recording has: a WAV and a CAF at 1 Hz and at
// 800 kHz, each holding a few thousand real frames, for tests that every reader refuses them.
class ImplausibleRateFiles {
public:
    // Writes the four files into `folder` and gives their paths.
    static std::vector<std::filesystem::path> write(const std::filesystem::path& folder);
};

}  // namespace mirelo::testing

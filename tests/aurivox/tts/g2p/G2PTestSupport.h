#pragma once

#include <filesystem>
#include <optional>
#include <string>

#include "support/ScopedEnv.h"
#include "support/TempDir.h"

namespace aurivox::testing {

// The generated neural G2P bundles ("english/...", "multilingual/...").
inline std::filesystem::path g2pModels(const std::string& sub) { return std::filesystem::path(AURIVOX_G2P_TEST_MODELS) / sub; }

// A synthesis cache of the test's own, with CI cleared; `kokoro` is the folder the models read.
struct G2PCache {
    mirelo::testing::TempDir temp;
    mirelo::testing::ScopedEnv cache{"XDG_CACHE_HOME", (temp / "cache").string()};
    mirelo::testing::ScopedEnv ci{"CI", std::nullopt};
    std::filesystem::path kokoro = temp / "cache" / "aurivox" / "Models" / "kokoro";

    // Copies a generated bundle folder into the models folder under its own name.
    void place(const std::string& generated) {
        const std::filesystem::path source = g2pModels(generated);
        std::filesystem::create_directories(kokoro);
        std::filesystem::remove_all(kokoro / source.filename());
        std::filesystem::copy(source, kokoro / source.filename(), std::filesystem::copy_options::recursive);
    }
};

}  // namespace aurivox::testing

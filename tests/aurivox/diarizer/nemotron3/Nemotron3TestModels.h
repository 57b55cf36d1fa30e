/*
 * Supplies configurations and loaded models for tests that run the generated bundles. load first
 * calls place to lay out the directory and then reads the models from it for the CPU only, so the
 * configuration must name a bundle that exists under folder().
 */
#pragma once

#include <filesystem>
#include <string>

#include "aurivox/diarizer/nemotron3/Nemotron3Config.h"
#include "aurivox/diarizer/nemotron3/Nemotron3Models.h"
#include "platform/coreml/MLComputeUnits.h"

namespace aurivox::testing {

// The generated Nemotron 3 stand-ins (see make_nemotron3_models.py) and the configurations
// that fit them.
struct Nemotron3TestModels {
    static std::filesystem::path folder() { return AURIVOX_NEMOTRON3_TEST_MODELS; }

    static Nemotron3Config fastSplit(const std::string& file = "Nemotron3Diarizer_fast_split.mlmodelc") {
        return Nemotron3Config(9, 0, 4, 40, 264, 40, file, true);
    }
    static Nemotron3Config tiny(bool split = false) {
        return Nemotron3Config(2, 1, 1, 6, 16, 3,
                               split ? "Nemotron3Diarizer_tiny_split.mlmodelc" : "Nemotron3Diarizer_tiny.mlmodelc", split);
    }

    // Lays out a loadable directory: the configuration's bundle and both side files.
    static void place(const std::filesystem::path& directory, const Nemotron3Config& config) {
        namespace fs = std::filesystem;
        fs::create_directories(directory);
        // The source sits in the hub subdirectory, the copy directly in the target. Without an
        // overwrite option, placing the same bundle twice in one directory throws.
        fs::copy(folder() / config.hubSubdirectory() / config.modelFileName, directory / config.modelFileName,
                 fs::copy_options::recursive);
        // The side files do not depend on the configuration, so a second placement may replace
        // them.
        for (const char* side : {"learnable_sil_emb.bin", "pre_encode_proj_t.bin"})
            fs::copy_file(folder() / side, directory / side, fs::copy_options::overwrite_existing);
    }

    static Nemotron3Models load(const std::filesystem::path& directory, const Nemotron3Config& config) {
        place(directory, config);
        return Nemotron3Models::load(config, directory, platform::coreml::MLComputeUnits::cpuOnly);
    }
};

}  // namespace aurivox::testing

/*
 * Defines the built-in diarizer settings and finds them by name. preset() peels "-int8" suffixes
 * off recursively, lets named() resolve the remaining name, and edits the model file name on the
 * way back out. Lookups return copies, so changing a result leaves the shared presets as they
 * were. The presets hold strings and are initialised at program start, so static initialisers in
 * other source files must not rely on them being ready.
 */
#include "aurivox/diarizer/nemotron3/Nemotron3Config.h"

#include <array>
#include <utility>

namespace aurivox {

Nemotron3Config::Nemotron3Config(int chunkLen, int chunkLeftContext, int chunkRightContext, int fifoLen,
                                 int spkcacheLen, int spkcacheUpdatePeriod, std::string modelFileName, bool splitGraph)
    : chunkLen(chunkLen),
      chunkLeftContext(chunkLeftContext),
      chunkRightContext(chunkRightContext),
      fifoLen(fifoLen),
      spkcacheLen(spkcacheLen),
      spkcacheUpdatePeriod(spkcacheUpdatePeriod),
      modelFileName(std::move(modelFileName)),
      splitGraph(splitGraph) {}

// The numbers follow the constructor's order: chunk, left context, right context, FIFO, speaker
// cache, update period. They are all ints, so two swapped values would still compile. For `low`,
// chunkEncFrames() is 9 + 0 + 4 = 13, packedFrames() is 264 + 264 + 13 = 541, and latencySeconds()
// is 13 * 8 * 0.01 = 1.04.
const Nemotron3Config Nemotron3Config::offline{340, 0, 40, 40, 264, 300, "Nemotron3Diarizer_offline.mlmodelc", false};
const Nemotron3Config Nemotron3Config::low{9, 0, 4, 264, 264, 222, "Nemotron3Diarizer_low.mlmodelc", false};
const Nemotron3Config Nemotron3Config::veryLow{6, 0, 2, 264, 264, 222, "Nemotron3Diarizer_verylow.mlmodelc", false};
const Nemotron3Config Nemotron3Config::vantorLow{3, 0, 1, 264, 264, 222, "Nemotron3Diarizer_vantor.mlmodelc", false};
const Nemotron3Config Nemotron3Config::fast{9, 0, 4, 40, 264, 40, "Nemotron3Diarizer_fast.mlmodelc", false};
const Nemotron3Config Nemotron3Config::efficient{48, 0, 4, 264, 264, 222, "Nemotron3Diarizer_efficient.mlmodelc", false};
const Nemotron3Config Nemotron3Config::fast24{24, 0, 4, 40, 264, 40, "Nemotron3Diarizer_fast24.mlmodelc", false};
const Nemotron3Config Nemotron3Config::fast32{32, 0, 4, 40, 264, 40, "Nemotron3Diarizer_fast32.mlmodelc", false};
const Nemotron3Config Nemotron3Config::fast128{128, 0, 4, 40, 264, 40, "Nemotron3Diarizer_fast128.mlmodelc", false};

namespace {

// The split sizes differ only in chunk length and file; the other settings equal those of `fast`.
// A chunk of 32 gives 264 + 40 + 36 = 340 packed frames.
Nemotron3Config split(int chunkLen, std::string modelFileName) {
    return {chunkLen, 0, 4, 40, 264, 40, std::move(modelFileName), true};
}

std::optional<Nemotron3Config> named(std::string_view name) {
    const std::array<std::pair<std::string_view, const Nemotron3Config*>, 9> presets{{
        {"offline", &Nemotron3Config::offline},
        {"low", &Nemotron3Config::low},
        {"verylow", &Nemotron3Config::veryLow},
        {"vantor", &Nemotron3Config::vantorLow},
        {"fast", &Nemotron3Config::fast},
        {"fast24", &Nemotron3Config::fast24},
        {"fast32", &Nemotron3Config::fast32},
        {"fast128", &Nemotron3Config::fast128},
        {"efficient", &Nemotron3Config::efficient},
    }};
    for (const auto& [presetName, config] : presets) {
        if (presetName == name) return *config;
    }
    if (name == "fast32-split") return split(32, "Nemotron3Diarizer_s32_split.mlmodelc");
    if (name == "fast32-split-w8a8") return split(32, "Nemotron3Diarizer_s32_split_w8a8.mlmodelc");
    if (name == "c128-split") return split(128, "Nemotron3Diarizer_c128_split.mlmodelc");
    if (name == "c128-split-w8a8") return split(128, "Nemotron3Diarizer_c128_split_w8a8.mlmodelc");
    if (name == "c192-split") return split(192, "Nemotron3Diarizer_c192_split.mlmodelc");
    if (name == "c256-split") return split(256, "Nemotron3Diarizer_c256_split.mlmodelc");
    return std::nullopt;
}

}  // namespace

std::optional<Nemotron3Config> Nemotron3Config::preset(std::string_view name) {
    constexpr std::string_view int8Suffix = "-int8";
    if (name.ends_with(int8Suffix)) {
        // The inner call may strip further suffixes, so "low-int8-int8" ends in
        // "_low_int8_int8.mlmodelc". If the shortened name is unknown, the full name is still
        // tried below.
        if (auto config = preset(name.substr(0, name.size() - int8Suffix.size()))) {
            constexpr std::string_view compiled = ".mlmodelc";
            constexpr std::string_view quantised = "_int8.mlmodelc";
            std::string& file = config->modelFileName;
            // The replacement itself contains ".mlmodelc", so the search resumes after the
            // inserted text; starting again at the same place would match forever.
            for (auto at = file.find(compiled); at != std::string::npos; at = file.find(compiled, at + quantised.size()))
                file.replace(at, compiled.size(), quantised);
            return config;
        }
    }
    return named(name);
}

}  // namespace aurivox

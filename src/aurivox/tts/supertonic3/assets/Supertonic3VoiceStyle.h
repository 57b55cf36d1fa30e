#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace aurivox {

// A voice style flattened for the models: the two matrices of a style file as row-major 32-bit
// floats with their dims. Callers get one from Supertonic3ResourceDownloader::loadVoiceStyle and
// pass it to every synthesis in that voice. A plain value.
struct Supertonic3VoiceStyle {
    std::string name;                 // the file's name without extension ("M1")
    std::vector<float> ttlValues;     // "style_ttl", 12,800 values for [1, 50, 256]
    std::vector<std::int64_t> ttlDims;
    std::vector<float> dpValues;      // "style_dp", 128 values for [1, 8, 16]
    std::vector<std::int64_t> dpDims;

    // Reads one style file. Throws Supertonic3Error: voiceStyleLoadFailed (with the path) when it
    // cannot be read, or with "decode: <reason>" when it is no style; voiceStyleShapeMismatch
    // when the dims are not [1, 50, 256] and [1, 8, 16]. The values are not counted against the
    // dims here: a style whose count differs fails when the synthesizer builds its tensors.
    static Supertonic3VoiceStyle load(const std::filesystem::path& file);
};

}  // namespace aurivox

#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "aurivox/diarizer/lseend/LSEENDMetadata.h"
#include "aurivox/diarizer/lseend/LSEENDState.h"
#include "platform/coreml/MLMultiArray.h"
#include "support/AudioTools.h"
#include "support/TempDir.h"

namespace aurivox::testing {

// The generated LS-EEND bundles (tests/aurivox/diarizer/lseend/make_lseend_models.py).
inline std::filesystem::path lseendBundle(const std::string& name) {
    return std::filesystem::path(AURIVOX_LSEEND_TEST_MODELS) / (name + ".mlmodelc");
}

// The main bundle's record: chunk 10, delay 3, 3 slots at 8 kHz, hop 80, window 200 (nFFT 256),
// 8 bands, context 2, subsampling 2, 0.02 s frames.
inline LSEENDMetadata mainMetadata() {
    LSEENDMetadata m;
    m.chunkSize = 10;
    m.frameDurationSeconds = 0.02f;
    m.maxSpeakers = 3;
    m.sampleRate = 8000;
    m.maxNspks = 4;
    m.hopLength = 80;
    m.winLength = 200;
    m.nMels = 8;
    m.contextSize = 2;
    m.subsampling = 2;
    m.convDelay = 3;
    m.nUnits = 8;
    m.nHeads = 2;
    m.encNLayers = 2;
    m.decNLayers = 1;
    m.convKernelSize = 3;
    return m;
}

// Samples per model chunk of the main record: hop × subsampling × chunk.
inline constexpr std::int64_t mainChunkSamples = 80 * 2 * 10;

// Every logical element of an array, in row-major order (padding skipped).
inline std::vector<float> values(const platform::coreml::MLMultiArray& array) {
    std::vector<float> out(static_cast<std::size_t>(array.count()));
    for (std::int64_t i = 0; i < array.count(); ++i) out[static_cast<std::size_t>(i)] = static_cast<float>(array.value(i));
    return out;
}

// All six tensors of a state, one after another.
inline std::vector<float> values(const LSEENDState& state) {
    std::vector<float> out;
    for (const auto& array : state.arrays()) {
        const auto part = values(*array);
        out.insert(out.end(), part.begin(), part.end());
    }
    return out;
}

// A sox synthesis (for example "sine 300 vol 0.5", or "sine 300 vol 0.5 pad 0.4 0.4"), read back
// by ffmpeg at `rate`.
inline std::vector<float> soxAudio(int rate, double seconds, const std::string& effect) {
    mirelo::testing::TempDir folder;
    const auto path = folder / "tone.wav";
    mirelo::testing::AudioTools::synth(path, rate, 1, seconds, effect);
    return mirelo::testing::AudioTools::decodeFirstChannel(path, rate);
}

}  // namespace aurivox::testing

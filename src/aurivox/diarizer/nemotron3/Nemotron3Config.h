#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace aurivox {

// Settings of the Nemotron 3 speaker diarizer: eight speaker slots, 10 ms mel frames, encoder
// frames of 8 mel frames (80 ms), and the chunk, FIFO and speaker-cache sizes in encoder frames.
// The constants are fixed for the model family; the rest is stored exactly as given (nothing is
// clamped or checked: the chunk operations need chunkLen >= 1 and no negative size, which every
// preset satisfies).
//
// Matrices travel as flat frame-major float arrays: frame f, column k at f * width + k.
struct Nemotron3Config {
    static constexpr int numSpeakers = 8;
    static constexpr int preEncoderDims = 512;
    static constexpr int subsamplingFactor = 8;
    static constexpr int melFeatures = 128;
    static constexpr int sampleRate = 16000;
    static constexpr int upsampleFactor = 8;

    int chunkLen = 0;              // core chunk length
    int chunkLeftContext = 0;      // 0 in every preset
    int chunkRightContext = 0;
    int fifoLen = 0;               // FIFO capacity
    int spkcacheLen = 0;           // speaker-cache capacity
    int spkcacheUpdatePeriod = 0;  // least number of frames popped from an overflowing FIFO
    float silenceThreshold = 0.2f;     // carried, read by nothing
    float predScoreThreshold = 0.25f;  // lower clamp of p and 1 - p in cache compression
    float scoresBoostLatest = 0.05f;   // bonus for the frames beyond the first spkcacheLen
    float strongBoostRate = 0.75f;     // shares of the per-speaker quota
    float weakBoostRate = 1.5f;
    float minPosScoresRate = 0.5f;
    int spkcacheSilFramesPerSpk = 1;   // silence slots per speaker in a compressed cache
    static constexpr int maxIndex = 99999;  // an empty slot of the top-k selection
    bool debugMode = false;                 // carried, read by nothing
    std::string modelFileName;              // "Nemotron3Diarizer_fast.mlmodelc"
    bool splitGraph = false;  // the model takes packed embeddings; the pre-encode runs here

    Nemotron3Config(int chunkLen, int chunkLeftContext, int chunkRightContext, int fifoLen, int spkcacheLen,
                    int spkcacheUpdatePeriod, std::string modelFileName, bool splitGraph);

    int chunkEncFrames() const { return chunkLen + chunkLeftContext + chunkRightContext; }
    int chunkMelFrames() const { return chunkEncFrames() * subsamplingFactor; }
    // Rows of the prediction outputs and of the split graph's packed input.
    int packedFrames() const { return spkcacheLen + fifoLen + chunkEncFrames(); }
    // The repository folder holding the model: "split" or "monolithic".
    std::string hubSubdirectory() const { return splitGraph ? "split" : "monolithic"; }
    double chunkSeconds() const { return chunkLen * subsamplingFactor * 0.01; }
    double latencySeconds() const { return (chunkLen + chunkRightContext) * subsamplingFactor * 0.01; }
    static constexpr float outputFrameSeconds = 0.01f;

    static const Nemotron3Config offline;
    static const Nemotron3Config low;
    static const Nemotron3Config veryLow;
    static const Nemotron3Config vantorLow;
    static const Nemotron3Config fast;
    static const Nemotron3Config efficient;
    static const Nemotron3Config fast24;
    static const Nemotron3Config fast32;
    static const Nemotron3Config fast128;

    // The configuration of a name: the nine presets ("offline", "low", "verylow", "vantor",
    // "fast", "fast24", "fast32", "fast128", "efficient") and six split-graph sizes
    // ("fast32-split", "fast32-split-w8a8", "c128-split", "c128-split-w8a8", "c192-split",
    // "c256-split"), matched exactly. A trailing "-int8" (applied again for each repetition)
    // turns every ".mlmodelc" of the file name into "_int8.mlmodelc". None for anything else.
    static std::optional<Nemotron3Config> preset(std::string_view name);

    bool operator==(const Nemotron3Config&) const = default;
};

}  // namespace aurivox

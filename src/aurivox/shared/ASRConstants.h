#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace aurivox {

// Fixed figures of the 16 kHz transducer recognizer and its vocabulary. No instances.
struct ASRConstants {
    static constexpr int sampleRate = 16000;                 // Hz
    static constexpr double maxDurationSeconds = 15.0;       // longest window of one model call
    static constexpr int maxModelSamples = 240000;           // the same in samples
    static constexpr double minimumAudioDurationSeconds = 0.3;
    static constexpr int melHopSize = 160;                   // samples per mel frame (10 ms)
    static constexpr int encoderSubsampling = 8;             // mel frames per encoder frame
    static constexpr int encoderHiddenSize = 1024;           // width of one encoder frame
    static constexpr int decoderHiddenSize = 640;            // width of the prediction network's state
    static constexpr int samplesPerEncoderFrame = 1280;      // 160 x 8
    static constexpr double secondsPerEncoderFrame = 0.08;
    static constexpr double highWERThreshold = 0.15;         // word error rate of 15 %
    static constexpr std::string_view sentencePieceWordBoundary = "\u2581";  // the word-start marker
    static constexpr int standardOverlapFrames = 25;         // encoder frames of overlap between chunks
    static constexpr int duplicateFrameTolerance = 25;       // encoder frames, for duplicate tokens
    static constexpr float minConfidence = 0.1f;
    static constexpr float maxConfidence = 1.0f;

    // The fixed punctuation token ids 7883, 7956 and 8020; made once on first use.
    static const std::vector<int>& punctuationTokens();
    // ".", "?", "!", and U+3002, U+FF1F, U+FF01; made once on first use.
    static const std::unordered_set<std::string>& sentenceFinalPunctuation();

    // Encoder frames for a sample count: the count divided by 1280, rounded up.
    static std::int64_t calculateEncoderFrames(std::int64_t sampleCount);
    // The shortest accepted input at a rate: rate x 0.3, truncated toward zero.
    static int minimumRequiredSamples(int sampleRate);

    // The ids whose text, less one leading "▁" or space, is exactly sentence-final punctuation.
    static std::unordered_set<int> punctuationTokenIds(const std::unordered_map<int, std::string>& vocabulary);
};

}  // namespace aurivox

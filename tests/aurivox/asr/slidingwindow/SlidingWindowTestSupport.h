#pragma once

#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "aurivox/asr/TdtTestSupport.h"
#include "aurivox/asr/parakeet/AsrModels.h"
#include "aurivox/asr/parakeet/slidingwindow/SlidingWindowAsrManager.h"
#include "aurivox/asr/streaming/StreamingTestSupport.h"

namespace aurivox::testing {

// The generated version-3 tone set with some token pieces renamed, so tone-coded windows read
// as words: a sine of 250·k Hz is token 25·k.
inline AsrModels toneSetReading(const std::map<int, std::string>& pieces) {
    AsrModels models = generatedSet(AsrModelVersion::v3);
    for (const auto& [id, piece] : pieces) models.vocabulary[id] = piece;
    return models;
}

// A recognizer over the tone set whose transducer is a RecordingManager (kept in `transducer`),
// failing the runs given.
struct RecordedRecognizer {
    std::shared_ptr<RecordingManager> transducer;
    std::shared_ptr<SlidingWindowAsrManager> recognizer;
};

inline RecordedRecognizer recordedRecognizer(const SlidingWindowAsrConfig& config, const AsrModels& models,
                                             std::set<int> failingRuns = {}) {
    auto transducer = std::make_shared<std::shared_ptr<RecordingManager>>();
    auto recognizer = SlidingWindowAsrManager::make(config, [transducer, failingRuns](const ASRConfig& asrConfig) {
        *transducer = std::make_shared<RecordingManager>(asrConfig, std::nullopt, synchronousTasks());
        (*transducer)->failingRuns = failingRuns;
        return std::shared_ptr<AsrManager>(*transducer);
    });
    recognizer->loadModels(models);
    return {*transducer, recognizer};
}

// `samples` streamed in buffers of `bufferSeconds`.
inline void streamInBuffers(SlidingWindowAsrManager& recognizer, const std::vector<float>& samples,
                            double bufferSeconds = 1.0) {
    const auto step = static_cast<std::size_t>(bufferSeconds * 16000);
    for (std::size_t at = 0; at < samples.size(); at += step) {
        const std::size_t end = std::min(samples.size(), at + step);
        recognizer.streamAudio(floatBuffer(std::vector<float>(samples.begin() + static_cast<std::ptrdiff_t>(at),
                                                              samples.begin() + static_cast<std::ptrdiff_t>(end))));
    }
}

}  // namespace aurivox::testing

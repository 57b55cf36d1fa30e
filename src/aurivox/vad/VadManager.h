#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <mutex>
#include <optional>
#include <span>
#include <stop_token>
#include <string>
#include <vector>

#include "aurivox/shared/ANEMemoryOptimizer.h"
#include "aurivox/shared/AppLogger.h"
#include "aurivox/shared/AudioConverter.h"
#include "aurivox/shared/download/DownloadProgress.h"
#include "aurivox/vad/VadConfig.h"
#include "aurivox/vad/VadResult.h"
#include "aurivox/vad/VadSegment.h"
#include "aurivox/vad/VadSegmentationConfig.h"
#include "aurivox/vad/VadState.h"
#include "aurivox/vad/VadStreamResult.h"
#include "aurivox/vad/VadStreamState.h"
#include "platform/avfoundation/AVAudioPCMBuffer.h"
#include "platform/coreml/MLFeatureProvider.h"
#include "platform/coreml/MLModel.h"
#include "platform/coreml/MLMultiArray.h"
#include "platform/foundation/Url.h"

namespace aurivox {

// The Silero voice-activity detector: one speech probability for every chunk of 4,096 samples
// (256 ms) of mono 16 kHz audio, from the Silero model of the hub repository "vad", with the
// model's recurrent state and a 64-sample audio context carried from chunk to chunk. On top
// of the chunk step it turns the probabilities of a whole signal into speech segments, and
// the chunks of a live stream into speech start and end events. Logs under "VadManager".
//
// The recurrent and streaming states belong to the caller: every whole-signal operation
// starts from zero state, and streaming callers hand each returned state to the next call,
// so one detector can serve several streams.
//
// A detector serialises its own operations: two calls never run at the same time, callers on
// other threads wait. That also keeps the three pooled model inputs, reused by every chunk,
// to one user. The model is set when the detector is made and never replaced.
class VadManager {
public:
    static constexpr int chunkSize = 4096;
    static constexpr int sampleRate = 16000;

    // Loads the model from the default base folder (Application Support/Aurivox), downloading
    // it when missing, and logs the time taken. Throws what the model hub throws after its
    // recovery, or VadError::modelLoadingFailed.
    explicit VadManager(VadConfig config = VadConfig::defaultConfig(),
                        const DownloadProgress::Handler& progressHandler = {}, std::stop_token stop = {});
    // The same with `modelDirectory` as base folder: the models live in its "Models" folder.
    VadManager(VadConfig config, const std::filesystem::path& modelDirectory,
               const DownloadProgress::Handler& progressHandler = {}, std::stop_token stop = {});
    // Uses the given model; touches neither the disk nor the network. A null model leaves the
    // detector unavailable, and every chunk fails with VadError::notInitialized.
    VadManager(VadConfig config, std::shared_ptr<platform::coreml::MLModel> vadModel);

    VadManager(const VadManager&) = delete;
    VadManager& operator=(const VadManager&) = delete;

    // A model is present.
    bool isAvailable() const { return vadModel_ != nullptr; }
    const VadConfig& config() const { return config_; }
    const VadConfig& currentConfig() const { return config_; }

    // The file converted to mono 16 kHz, then processAudioSamples. Conversion errors pass on.
    std::vector<VadResult> process(const platform::foundation::Url& audioFile);
    // The buffer converted to mono 16 kHz, then processAudioSamples. Conversion errors pass on.
    std::vector<VadResult> process(const platform::avfoundation::AVAudioPCMBuffer& buffer);
    // processAudioSamples.
    std::vector<VadResult> process(std::span<const float> samples);

    // One model step over mono 16 kHz samples. The chunk is made exactly 4,096 samples long
    // (cut, or padded with copies of its last sample, zeros when empty); the next context is
    // its last 64 samples. No state means VadState::initial(). Throws
    // VadError::notInitialized without a model and VadError::modelProcessingFailed when the
    // model fails or lacks an output.
    VadResult processChunk(std::span<const float> chunk, const std::optional<VadState>& inputState = std::nullopt);
    // The samples in consecutive chunks of 4,096 (the last one padded), from zero state with
    // the state carried; an empty input gives no results even without a model. The first
    // error ends the call.
    std::vector<VadResult> processAudioSamples(std::span<const float> samples);

    // processAudioSamples, then the segments of its results.
    std::vector<VadSegment> segmentSpeech(std::span<const float> samples, const VadSegmentationConfig& config);
    // The speech segments of per-chunk results (result i standing for the 4,096 samples from
    // i × 4,096 on) of a signal of `totalSamples` samples: hysteresis between the start
    // threshold and the lower end threshold, minimum speech and silence, segments longer than
    // the maximum cut at the best pause seen inside them, and padding shared fairly between
    // neighbours. Never fails.
    std::vector<VadSegment> segmentSpeech(const std::vector<VadResult>& results, std::int64_t totalSamples,
                                          const VadSegmentationConfig& config) const;
    // The samples of each segment of segmentSpeech, in order.
    std::vector<std::vector<float>> segmentSpeechAudio(std::span<const float> samples,
                                                       const VadSegmentationConfig& config);

    // One live step: the model step over `chunk` with the state's model state, then the
    // speech state machine with the thresholds, padding and minimum silence of `config`.
    // Event times (when `returnSeconds`) are rounded to `timeResolution` decimals, halves
    // away from zero. A failing model step throws and the caller's state stays valid.
    VadStreamResult processStreamingChunk(std::span<const float> chunk, const VadStreamState& state,
                                          const VadSegmentationConfig& config, bool returnSeconds,
                                          int timeResolution);
    // VadStreamState::initial().
    static VadStreamState makeStreamState() { return VadStreamState::initial(); }

private:
    // Sample indices, end exclusive.
    struct SampleRange {
        std::int64_t start = 0;
        std::int64_t end = 0;
    };
    struct ModelOutput {
        float probability = 0;
        std::vector<float> hiddenState;
        std::vector<float> cellState;
    };

    void loadUnifiedModel(const std::optional<std::filesystem::path>& baseDirectory,
                          const DownloadProgress::Handler& progressHandler, std::stop_token stop);
    // Application Support/Aurivox.
    static std::filesystem::path getDefaultBaseDirectory();
    void logInitialized(double seconds) const;

    VadResult processChunkLocked(std::span<const float> chunk, const VadState& state);
    std::vector<VadResult> processAudioSamplesLocked(std::span<const float> samples);
    ModelOutput processUnifiedModel(std::span<const float> chunk, const VadState& inputState,
                                    const platform::coreml::MLModel& model);
    // The output of exactly one of the names, else the first output whose lower-cased name
    // contains a lower-cased name (names in order); only multi-arrays count.
    static std::shared_ptr<platform::coreml::MLMultiArray> featureValue(
        const platform::coreml::MLFeatureProvider& features, const std::vector<std::string>& matchingSubstrings);

    static std::vector<SampleRange> detectSpeechSampleRanges(const std::vector<float>& probabilities,
                                                             std::int64_t audioLengthSamples, float threshold,
                                                             const VadSegmentationConfig& config);
    // The integer part of seconds × 16,000, held below 2^53 so sums of such counts never
    // overflow.
    static std::int64_t samplesOf(double seconds);

    AppLogger logger_;
    VadConfig config_;
    AudioConverter audioConverter_;
    ANEMemoryOptimizer memoryOptimizer_;
    std::shared_ptr<platform::coreml::MLModel> vadModel_;
    std::vector<float> paddedChunk_;  // a chunk shorter than 4,096 samples, made whole
    std::mutex mutex_;
};

}  // namespace aurivox

#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <span>
#include <stop_token>
#include <string>
#include <utility>
#include <vector>

#include "aurivox/asr/parakeet/streaming/StreamingAsrManager.h"
#include "aurivox/asr/parakeet/streaming/StreamingStageTimings.h"
#include "aurivox/asr/parakeet/streaming/detail/PendingSamples.h"
#include "aurivox/asr/parakeet/streaming/nemotron/NemotronChunkSize.h"
#include "aurivox/asr/parakeet/streaming/nemotron/NemotronMelExtractor.h"
#include "aurivox/asr/parakeet/streaming/nemotron/NemotronStreamingConfig.h"
#include "aurivox/asr/parakeet/streaming/tokenizer/Tokenizer.h"
#include "aurivox/shared/AppLogger.h"
#include "aurivox/shared/AudioConverter.h"
#include "aurivox/shared/TokenTiming.h"
#include "aurivox/shared/download/DownloadProgress.h"
#include "platform/coreml/MLModel.h"
#include "platform/coreml/MLModelConfiguration.h"
#include "platform/coreml/MLMultiArray.h"

namespace aurivox {

// The English streaming recognizer on the Nemotron 0.6B cache-aware transducer (chunks of
// 2240, 1120 or 560 ms): audio in buffers of any format is cut into chunks of
// config().chunkSamples(); each chunk's mel features go to the encoder behind the previous
// chunk's last mel frames, with the three encoder caches carried from chunk to chunk, and the
// encoder frames are decoded greedily (at most ten tokens per frame, the arg-max over the
// joint's logits taken here), the prediction network's state and last token carried on.
//
// Model folder: encoder/encoder_int8.mlmodelc, decoder.mlmodelc, joint.mlmodelc,
// tokenizer.json, optionally decoder_joint.mlmodelc (the fused prediction and joint network,
// used in place of the pair when present) and metadata.json. Logs under "NemotronStreaming".
//
// A serialised object: every operation holds the recognizer's lock from start to end, model
// runs included. The partial callback runs at the end of a chunk, with that lock held, on the
// calling thread; it must not call back into the recognizer. Token times count 80 ms encoder
// frames from construction or the last reset(); finish() does not restart them.
class StreamingNemotronAsrManager final : public StreamingAsrManager {
public:
    using Callback = std::function<void(const std::string& transcript)>;

    // No configuration: low-precision GPU accumulation allowed, the CPU and neural engine.
    // No chunk size: loadModels() fetches the 2240 ms model. Loads nothing.
    explicit StreamingNemotronAsrManager(std::optional<platform::coreml::MLModelConfiguration> configuration = std::nullopt,
                                         std::optional<NemotronChunkSize> requestedChunkSize = std::nullopt);
    ~StreamingNemotronAsrManager() override;

    void setPartialCallback(Callback callback);
    void setPartialTranscriptCallback(PartialTranscriptCallback callback) override;

    // Loads one model folder: metadata.json (when present) into config(), the front end, the
    // encoder, decoder and joint (each kept as soon as it has loaded), the fused model when the
    // folder has one, the tokenizer, fresh state, and a probe of the encoder with a fixed input:
    // an all-zero answer is ASRError::encoderInstantiationFailed. Leaves the pending samples,
    // tokens, timings and counters alone.
    void loadModels(const std::filesystem::path& from);
    // Fetches the requested chunk size's folder (models root `to`, default the user's models
    // folder, plus the repository's folder name) when it is missing and loads it, recovering
    // once from a broken cache. A given configuration replaces mlConfiguration().
    void loadModels(const std::optional<std::filesystem::path>& to,
                    const std::optional<platform::coreml::MLModelConfiguration>& configuration,
                    const DownloadProgress::Handler& progressHandler, std::stop_token stop = {});
    void loadModels() override;

    // Never throws; a failure to make fresh state is logged.
    void reset() override;
    void cleanup() noexcept override;

    void appendAudio(const platform::avfoundation::AVAudioPCMBuffer& buffer) override;
    // Requires loaded models (ASRError::notInitialized), appends the buffer and processes every
    // whole chunk; returns the empty text.
    std::string process(const platform::avfoundation::AVAudioPCMBuffer& buffer);
    void processBufferedAudio() override;
    // Processes every whole chunk pending and then the rest padded with zeros to one chunk,
    // returns the text of the tokens since the last finish() or reset() and clears them and
    // their timings (kept for finishWithTokenTimings()). The model state carries on.
    std::string finish() override;
    std::pair<std::string, std::vector<TokenTiming>> finishWithTokenTimings();

    std::string getPartialTranscript() const override;
    std::vector<TokenTiming> getTokenTimings() const;
    // "Nemotron 0.6B (<chunk ms>ms)".
    std::string displayName() const override;

    NemotronStreamingConfig config() const;
    platform::coreml::MLModelConfiguration mlConfiguration() const;
    void setMlConfiguration(platform::coreml::MLModelConfiguration configuration);
    std::optional<NemotronChunkSize> requestedChunkSize() const { return requestedChunkSize_; }

    // 16 kHz samples appended and not yet consumed by a chunk.
    std::size_t pendingSampleCount() const;
    // Chunks processed since the last reset().
    std::int64_t processedChunkCount() const;
    StreamingStageTimings stageTimings() const;

private:
    void loadFolder(const std::filesystem::path& from);
    void resetStates();
    void resetStream();
    void requireModels() const;
    bool encoderProducesNonZeroOutput();
    void processChunk(std::span<const float> chunk);
    void processWholeChunks();
    std::shared_ptr<platform::coreml::MLFeatureProvider> predict(const platform::coreml::MLModel& model,
                                                                 const platform::coreml::MLFeatureProvider& input);
    platform::coreml::MLMultiArrayPtr prependMelCache(const platform::coreml::MLMultiArray& features) const;
    platform::coreml::MLMultiArrayPtr extractMelCache(const platform::coreml::MLMultiArray& features) const;
    static platform::coreml::MLMultiArrayPtr extractEncoderStep(const platform::coreml::MLMultiArray& encoded,
                                                                std::int64_t timeIndex);
    static platform::coreml::MLMultiArrayPtr sliceDecoderOutput(const platform::coreml::MLMultiArray& decoderOut);
    std::string transcript() const;

    AppLogger logger_;
    std::optional<NemotronMelExtractor> melExtractor_;
    std::shared_ptr<platform::coreml::MLModel> encoder_;
    std::shared_ptr<platform::coreml::MLModel> decoder_;
    std::shared_ptr<platform::coreml::MLModel> joint_;
    std::shared_ptr<platform::coreml::MLModel> decoderJoint_;
    AudioConverter audioConverter_;
    std::optional<Tokenizer> tokenizer_;
    NemotronStreamingConfig config_;
    detail::PendingSamples audioBuffer_;
    std::vector<int> accumulatedTokenIds_;
    std::vector<TokenTiming> accumulatedTokenTimings_;
    std::int64_t absoluteFrameBase_ = 0;
    std::vector<TokenTiming> lastFinishTokenTimings_;
    platform::coreml::MLMultiArrayPtr cacheChannel_;
    platform::coreml::MLMultiArrayPtr cacheTime_;
    platform::coreml::MLMultiArrayPtr cacheLen_;
    platform::coreml::MLMultiArrayPtr melCache_;
    platform::coreml::MLMultiArrayPtr hState_;
    platform::coreml::MLMultiArrayPtr cState_;
    std::int32_t lastToken_ = 1024;
    Callback partialCallback_;
    std::optional<NemotronChunkSize> requestedChunkSize_;
    std::int64_t processedChunks_ = 0;
    platform::coreml::MLModelConfiguration mlConfiguration_;
    StreamingStageTimings timings_;
    mutable std::mutex mutex_;
};

}  // namespace aurivox

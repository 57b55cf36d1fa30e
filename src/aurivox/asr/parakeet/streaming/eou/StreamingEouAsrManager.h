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
#include <vector>

#include "aurivox/asr/parakeet/streaming/RnntDecoder.h"
#include "aurivox/asr/parakeet/streaming/StreamingAsrEouProvider.h"
#include "aurivox/asr/parakeet/streaming/StreamingAsrManager.h"
#include "aurivox/asr/parakeet/streaming/StreamingAsrRawTokenProvider.h"
#include "aurivox/asr/parakeet/streaming/StreamingAsrTokenTimestampProvider.h"
#include "aurivox/asr/parakeet/streaming/StreamingStageTimings.h"
#include "aurivox/asr/parakeet/streaming/detail/PendingSamples.h"
#include "aurivox/asr/parakeet/streaming/eou/StreamingChunkSize.h"
#include "aurivox/asr/parakeet/streaming/tokenizer/Tokenizer.h"
#include "aurivox/shared/AppLogger.h"
#include "aurivox/shared/AudioConverter.h"
#include "aurivox/shared/AudioMelSpectrogram.h"
#include "aurivox/shared/download/DownloadProgress.h"
#include "platform/coreml/MLModel.h"
#include "platform/coreml/MLModelConfiguration.h"
#include "platform/coreml/MLMultiArray.h"
#include "platform/foundation/Environment.h"

namespace aurivox {

// The live recognizer of the Parakeet end-of-utterance model ("Parakeet EOU 120M"): audio in
// buffers of any format is cut into chunks of the variant's window (overlapping for the two
// smaller variants), each chunk runs through the log-mel front end, the cache-aware encoder
// (its caches carried from chunk to chunk) and the greedy RNNT decoder, and the transcript
// grows. An end of utterance is confirmed once the decoder has reported the end-of-utterance
// token and no token has followed for the debounce time, measured in stream advance from the
// end of the chunk that reported it; after one confirmation no other is made until reset().
//
// Model folder of a variant: streaming_encoder.mlmodelc, decoder.mlmodelc,
// joint_decision.mlmodelc and vocab.json, plus decoder_joint_decision_fused.mlmodelc, used
// only when AURI_EOU_FUSED is exactly "1". Logs under "StreamingEOU".
//
// A serialised object: every operation holds the engine's lock from start to end, model runs
// included. The callbacks run inside chunk processing with that lock held, on the calling
// thread; they must not call back into the engine. Stream times count 16 kHz samples from
// construction or the last reset().
class StreamingEouAsrManager final : public StreamingAsrManager,
                                     public StreamingAsrTokenTimestampProvider,
                                     public StreamingAsrRawTokenProvider,
                                     public StreamingAsrEouProvider {
public:
    using Callback = std::function<void(const std::string& transcript)>;

    // `environment` is where AURI_EOU_FUSED is read at every load; it must outlive the engine.
    StreamingEouAsrManager(platform::coreml::MLModelConfiguration configuration, StreamingChunkSize chunkSize,
                           int eouDebounceMs, bool debugFeatures,
                           const platform::foundation::Environment& environment =
                               platform::foundation::Environment::process());
    ~StreamingEouAsrManager() override;

    // Whether an end of utterance has been confirmed since the last reset().
    bool eouDetected() const;
    StreamingChunkSize chunkSize() const { return chunkSize_; }
    platform::coreml::MLModelConfiguration configuration() const;
    bool debugFeatures() const { return debugFeatures_; }
    // Silence needed after the end-of-utterance signal, in ms; a new value counts from the
    // next chunk on.
    int eouDebounceMs() const;
    void setEouDebounceMs(int milliseconds);

    // Called with the whole transcript when an end of utterance is confirmed (and a tokenizer
    // is loaded).
    void setEouCallback(Callback callback);
    // Called with the whole transcript after a chunk that decoded tokens.
    void setPartialCallback(Callback callback);

    std::vector<std::int64_t> getTokenTimestampsMs() const override;
    std::vector<std::string> getRawTokenStrings() const override;
    std::vector<std::int64_t> getEouTimestampsMs() const override;

    // Loads the models and vocabulary of one variant folder, each with configuration(), then
    // zeroes the caches and the decoder state and empties the pending samples. Errors of the
    // models or the vocabulary pass on; models loaded before the failing one stay.
    void loadModels(const std::filesystem::path& from);
    // Fetches the variant's files from the model hub into `to` (default: the models folder +
    // "parakeet-eou-streaming") plus the variant's folder name when they are missing, and loads
    // that folder, recovering once from a broken cache. A given configuration replaces
    // configuration(). The hub's errors pass on.
    void loadModels(const std::optional<std::filesystem::path>& to,
                    const std::optional<platform::coreml::MLModelConfiguration>& configuration,
                    const DownloadProgress::Handler& progressHandler, std::stop_token stop = {});
    void loadModels() override;

    void appendAudio(const platform::avfoundation::AVAudioPCMBuffer& buffer) override;
    // appendAudio() then processBufferedAudio(); always returns the empty text (the transcript
    // comes through the callbacks and getPartialTranscript()).
    std::string process(const platform::avfoundation::AVAudioPCMBuffer& buffer);
    void processBufferedAudio() override;
    // Processes every whole chunk still pending, then the rest padded with zeros to one chunk;
    // returns the text of the tokens since the last reset() or finish() and clears the tokens,
    // their times and pieces and the end-of-utterance times (without a tokenizer: the empty
    // text, clearing nothing). The caches, the decoder state, the counters and the
    // end-of-utterance state carry on.
    std::string finish() override;
    // Never fails here.
    void reset() override;
    void cleanup() noexcept override;
    // Appends seconds × 16000 zeros (truncated) without processing them. A negative or
    // non-finite duration appends nothing and is logged as a warning.
    void injectSilence(double seconds);
    // Writes the kept front-end features as pretty-printed JSON {"count": N, "mel_features":
    // [...]}. The JSON and file errors pass on. The features stay kept.
    void saveDebugFeatures(const std::filesystem::path& file) const;

    std::string displayName() const override;
    void setPartialTranscriptCallback(PartialTranscriptCallback callback) override;
    std::string getPartialTranscript() const override;

    // 16 kHz samples appended and not yet dropped by a chunk's shift.
    std::size_t pendingSampleCount() const;
    // Chunks processed since the last reset().
    std::int64_t processedChunkCount() const;
    StreamingStageTimings stageTimings() const;

private:
    void loadFolder(const std::filesystem::path& from);
    void resetStates();
    void resetStream();
    void processChunkAndDecode(std::span<const float> chunk);
    void confirmEndOfUtterance(bool decodedTokens, bool reportedEndOfUtterance);
    std::string transcript() const;

    AppLogger logger_;
    std::int64_t processedChunks_ = 0;
    std::shared_ptr<platform::coreml::MLModel> streamingEncoder_;
    std::shared_ptr<platform::coreml::MLModel> decoder_;
    std::shared_ptr<platform::coreml::MLModel> joint_;
    std::unique_ptr<RnntDecoder> rnntDecoder_;
    AudioConverter audioConverter_;
    std::optional<Tokenizer> tokenizer_;
    AudioMelSpectrogram melProcessor_;
    StreamingChunkSize chunkSize_;
    int hopLength_ = 160;
    detail::PendingSamples audioBuffer_;
    std::vector<int> accumulatedTokenIds_;
    std::vector<std::int64_t> accumulatedTokenTimestampsMs_;
    std::vector<std::string> accumulatedRawTokenStrings_;
    std::vector<std::int64_t> accumulatedEouTimestampsMs_;
    bool eouDetected_ = false;
    Callback eouCallback_;
    Callback partialCallback_;
    int eouDebounceMs_;
    std::optional<std::int64_t> eouFirstDetectedAt_;
    std::int64_t totalSamplesProcessed_ = 0;
    platform::coreml::MLModelConfiguration configuration_;
    bool debugFeatures_;
    std::vector<float> debugFeatureBuffer_;
    platform::coreml::MLMultiArrayPtr preCache_;
    platform::coreml::MLMultiArrayPtr cacheLastChannel_;
    platform::coreml::MLMultiArrayPtr cacheLastTime_;
    platform::coreml::MLMultiArrayPtr cacheLastChannelLen_;
    const platform::foundation::Environment& environment_;
    StreamingStageTimings timings_;
    mutable std::mutex mutex_;
};

}  // namespace aurivox

#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <mutex>
#include <optional>
#include <stop_token>
#include <string>
#include <vector>

#include "aurivox/asr/parakeet/slidingwindow/customvocabulary/CustomVocabularyContext.h"
#include "aurivox/asr/parakeet/slidingwindow/customvocabulary/VocabularyBoostingSession.h"
#include "aurivox/asr/parakeet/slidingwindow/customvocabulary/wordspotting/CtcModels.h"
#include "aurivox/asr/parakeet/streaming/StreamingAsrManager.h"
#include "aurivox/asr/parakeet/streaming/StreamingStageTimings.h"
#include "aurivox/asr/parakeet/streaming/detail/PendingSamples.h"
#include "aurivox/asr/parakeet/streaming/tokenizer/Tokenizer.h"
#include "aurivox/asr/parakeet/unified/UnifiedConfig.h"
#include "aurivox/asr/parakeet/unified/UnifiedEncoderPrecision.h"
#include "aurivox/asr/parakeet/unified/UnifiedMelExtractor.h"
#include "aurivox/asr/parakeet/unified/UnifiedRnntDecoder.h"
#include "aurivox/asr/parakeet/unified/UnifiedStreamingWindower.h"
#include "aurivox/shared/AppLogger.h"
#include "aurivox/shared/AudioConverter.h"
#include "aurivox/shared/TokenTiming.h"
#include "aurivox/shared/WordTiming.h"
#include "aurivox/shared/download/DownloadProgress.h"
#include "platform/coreml/MLModel.h"
#include "platform/coreml/MLModelConfiguration.h"

namespace aurivox {

// The live recognizer on the Parakeet Unified 0.6B model at 320, 640, 1120 or 2080 ms latency.
// Every step re-encodes one window (up to 70 frames of left context, the new chunk and its
// look-ahead) from scratch and decodes only the frames no earlier window decoded and that are
// not look-ahead, the decoder's state carried from step to step; there is no encoder cache.
// With a custom vocabulary, completed stretches of about 15 s are rescored and replace the
// plain text of that stretch.
//
// Model folder: the streaming encoder of the precision and context suffix, the decoder, the
// joint (both on the CPU only) and vocab.json. Logs under "UnifiedStreaming".
//
// A serialised object: every operation holds the recognizer's lock from start to end, model
// runs and rescoring included. The partial callback runs after a window that emitted tokens,
// and after a rescoring that changed the text, with that lock held, on the calling thread; it
// must not call back into the recognizer. Token times are seconds from construction or the
// last reset().
class StreamingUnifiedAsrManager final : public StreamingAsrManager {
public:
    static constexpr double vocabSegmentSeconds = 15.0;
    static constexpr double vocabPreRollSeconds = 1.0;

    // No configuration: the CPU and neural engine, low-precision GPU accumulation allowed.
    StreamingUnifiedAsrManager(std::optional<platform::coreml::MLModelConfiguration> configuration, UnifiedConfig config,
                               UnifiedEncoderPrecision encoderPrecision);
    ~StreamingUnifiedAsrManager() override;

    // Loads the folder's models (each kept as soon as it has loaded), the tokenizer, a fresh
    // decoder and the front end. Leaves the stream alone.
    void loadModels(const std::filesystem::path& from);
    // Fetches parakeet-unified-en-0.6b under the models root `to` (default the user's models
    // folder) when it is missing and loads it, recovering once from a broken cache. A given
    // configuration replaces mlConfiguration().
    void loadModels(const std::optional<std::filesystem::path>& to,
                    const std::optional<platform::coreml::MLModelConfiguration>& configuration,
                    const DownloadProgress::Handler& progressHandler, std::stop_token stop = {});
    void loadModels() override;

    // Builds the boosting session (config, else VocabularyBoostingSession::itnDefaultConfig());
    // audio received before this call is never rescored. On failure nothing changes.
    void configureVocabularyBoosting(const CustomVocabularyContext& vocabulary, const CtcModels& ctcModels,
                                     const std::optional<VocabularyBoostingSession::Config>& config = std::nullopt);

    void appendAudio(const platform::avfoundation::AVAudioPCMBuffer& buffer) override;
    // Decodes every window that is due (ASRError::notInitialized without the models), then
    // rescores a completed stretch when one is due.
    void processBufferedAudio() override;
    // Decodes the remaining windows and a last one without look-ahead, rescores everything
    // pending and returns the transcript. Does not reset.
    std::string finish() override;
    // Starts a new stream; the models, the callback, the boosting session and the
    // configuration stay.
    void reset() override;
    void cleanup() noexcept override;
    void setPartialTranscriptCallback(PartialTranscriptCallback callback) override;
    std::string getPartialTranscript() const override;
    // "Parakeet Unified 0.6B (<latency>ms)".
    std::string displayName() const override;

    // The token timings not consumed yet, emptied.
    std::vector<TokenTiming> consumeTokenTimings();
    // The words of the token timings not consumed yet, which are emptied.
    std::vector<WordTiming> consumeWordTimings();

    UnifiedConfig config() const { return config_; }
    UnifiedEncoderPrecision encoderPrecision() const { return encoderPrecision_; }
    platform::coreml::MLModelConfiguration mlConfiguration() const;
    void setMlConfiguration(platform::coreml::MLModelConfiguration configuration);
    // Every emitted token id of the stream, also those without a vocabulary piece.
    std::vector<int> accumulatedTokenIds() const;
    std::int64_t processedChunks() const;
    std::int64_t decodedFrames() const;
    // The stream sample index of the first sample still kept, and how many are kept.
    std::int64_t samplesGlobalStart() const;
    std::size_t keptSampleCount() const;
    // What the boosting session keeps: its audio's stream start and length, and the timings
    // not rescored yet.
    std::int64_t vocabAudioGlobalStart() const;
    std::size_t vocabAudioCount() const;
    std::vector<TokenTiming> pendingVocabTimings() const;
    // Wall time inside model predictions (encoder, decoder and joint) and inside the front end,
    // summed since construction.
    StreamingStageTimings stageTimings() const;

private:
    void loadFolder(const std::filesystem::path& from);
    void requireModels() const;
    void runDueWindows(bool isFinal);
    void processWindow(const UnifiedStreamingWindower::WindowPlan& plan);
    void trimSamples();
    void maybeRescoreSegment(bool force);
    void dropVocabAudio(std::int64_t count);
    std::string currentTranscript() const;
    void resetStream();

    AppLogger logger_;
    std::shared_ptr<platform::coreml::MLModel> encoder_;
    std::shared_ptr<platform::coreml::MLModel> decoder_;
    std::shared_ptr<platform::coreml::MLModel> jointDecision_;
    std::optional<UnifiedMelExtractor> melExtractor_;
    AudioConverter audioConverter_;
    std::optional<Tokenizer> tokenizer_;
    UnifiedConfig config_;
    UnifiedEncoderPrecision encoderPrecision_;
    // Dropping from the front only moves a read position, so trimming after every window is cheap.
    detail::PendingSamples samples_;
    std::int64_t samplesGlobalStart_ = 0;
    UnifiedStreamingWindower windower_;
    std::optional<UnifiedRnntDecoder> rnntDecoder_;
    std::vector<int> accumulatedTokenIds_;
    std::string transcriptCache_;
    std::vector<TokenTiming> pendingTokenTimings_;
    PartialTranscriptCallback partialCallback_;
    std::int64_t processedChunks_ = 0;
    std::shared_ptr<const VocabularyBoostingSession> vocabularyBoosting_;
    std::string rescoredTranscript_;
    std::vector<TokenTiming> vocabTimings_;
    std::vector<float> vocabAudio_;
    std::int64_t vocabAudioGlobalStart_ = 0;
    platform::coreml::MLModelConfiguration mlConfiguration_;
    StreamingStageTimings timings_;
    // Decoder and joint time of decoders replaced by a reload.
    double earlierDecoderSeconds_ = 0;
    mutable std::mutex mutex_;
};

}  // namespace aurivox

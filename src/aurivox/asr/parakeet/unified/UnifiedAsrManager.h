#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <mutex>
#include <optional>
#include <stop_token>
#include <string>
#include <unordered_map>
#include <vector>

#include "aurivox/asr/parakeet/ChunkToken.h"
#include "aurivox/asr/parakeet/slidingwindow/customvocabulary/CustomVocabularyContext.h"
#include "aurivox/asr/parakeet/slidingwindow/customvocabulary/VocabularyBoostingSession.h"
#include "aurivox/asr/parakeet/slidingwindow/customvocabulary/wordspotting/CtcModels.h"
#include "aurivox/asr/parakeet/streaming/StreamingAsrManager.h"
#include "aurivox/asr/parakeet/streaming/tokenizer/Tokenizer.h"
#include "aurivox/asr/parakeet/unified/UnifiedBatchLayout.h"
#include "aurivox/asr/parakeet/unified/UnifiedConfig.h"
#include "aurivox/asr/parakeet/unified/UnifiedEncoderPrecision.h"
#include "aurivox/asr/parakeet/unified/UnifiedMelExtractor.h"
#include "aurivox/asr/parakeet/unified/UnifiedRnntDecoder.h"
#include "aurivox/shared/AppLogger.h"
#include "aurivox/shared/AudioConverter.h"
#include "aurivox/shared/TokenTiming.h"
#include "aurivox/shared/download/DownloadProgress.h"
#include "platform/coreml/MLModel.h"
#include "platform/coreml/MLModelConfiguration.h"

namespace aurivox {

// The offline recognizer on the Parakeet Unified 0.6B model: a finished clip is cut into
// windows of about 15 s overlapping by 2 s (UnifiedBatchLayout), each encoded at the fixed
// shape of 240,000 samples and decoded from a fresh decoder state, and the token lists are
// joined at the seams by the chunk merger before they become text; optionally the text is
// rescored against a custom vocabulary.
//
// Through the streaming protocol, appended audio is only buffered and finish() transcribes it
// all. Model folder: the offline encoder of the precision, the decoder, the joint (both on the
// CPU only) and vocab.json. Logs under "UnifiedOffline".
//
// A serialised object: every operation holds the recognizer's lock from start to end. The
// partial callback runs inside finish(), with that lock held; it must not call back.
class UnifiedAsrManager final : public StreamingAsrManager {
public:
    struct TranscriptionWithTimings {
        std::string text;
        std::vector<TokenTiming> tokenTimings;
    };
    using Vocabulary = std::unordered_map<int, std::string>;

    // No configuration: the CPU and neural engine, low-precision GPU accumulation allowed.
    UnifiedAsrManager(std::optional<platform::coreml::MLModelConfiguration> configuration, UnifiedConfig config,
                      UnifiedEncoderPrecision encoderPrecision);
    ~UnifiedAsrManager() override;

    void loadModels(const std::filesystem::path& from);
    // Fetches parakeet-unified-en-0.6b (download variant "offline", or "offline-fp16") under
    // the models root `to` (default the user's models folder) when it is missing and loads it.
    void loadModels(const std::optional<std::filesystem::path>& to,
                    const std::optional<platform::coreml::MLModelConfiguration>& configuration,
                    const DownloadProgress::Handler& progressHandler, std::stop_token stop = {});
    void loadModels() override;
    void configureVocabularyBoosting(const CustomVocabularyContext& vocabulary, const CtcModels& ctcModels,
                                     const std::optional<VocabularyBoostingSession::Config>& config = std::nullopt);

    // The clip's text (ASRError::notInitialized without the models).
    std::string transcribe(const std::vector<float>& samples);
    std::string transcribe(const platform::avfoundation::AVAudioPCMBuffer& buffer);
    // The text and the clip-wide token timings (the timings never rescored).
    TranscriptionWithTimings transcribeWithTimings(const std::vector<float>& samples);

    // One timing per merged token with a piece: frame × secondsPerFrame to one frame later, the
    // previous end pulled back to an overlapping start (never before its own start), and the
    // last end cut to the clip's duration (never before its own start) when one is given.
    static std::vector<TokenTiming> tokenTimings(const std::vector<ChunkToken>& merged, double secondsPerFrame,
                                                 const Vocabulary& vocabulary, std::optional<double> clipDuration);

    void appendAudio(const platform::avfoundation::AVAudioPCMBuffer& buffer) override;
    // Nothing: partial results do not exist.
    void processBufferedAudio() override {}
    // Transcribes the buffered audio (kept on failure), then empties it, keeps and reports the
    // text and returns it.
    std::string finish() override;
    std::string getPartialTranscript() const override;
    void setPartialTranscriptCallback(PartialTranscriptCallback callback) override;
    void reset() override;
    void cleanup() noexcept override;
    // "Parakeet Unified 0.6B (offline 15s batch)".
    std::string displayName() const override { return "Parakeet Unified 0.6B (offline 15s batch)"; }

    UnifiedConfig config() const { return config_; }
    UnifiedEncoderPrecision encoderPrecision() const { return encoderPrecision_; }
    const UnifiedBatchLayout& layout() const { return layout_; }
    platform::coreml::MLModelConfiguration mlConfiguration() const;
    void setMlConfiguration(platform::coreml::MLModelConfiguration configuration);
    std::size_t bufferedSampleCount() const;

private:
    void loadFolder(const std::filesystem::path& from);
    std::string transcribeLocked(const std::vector<float>& samples);
    std::string rescoreIfConfigured(const std::string& text, const std::vector<ChunkToken>& merged,
                                    const std::vector<float>& samples) const;
    std::vector<ChunkToken> decodedTokens(const std::vector<float>& samples, const Tokenizer& tokenizer);
    std::vector<ChunkToken> transcribeWindow(const std::vector<float>& samples, std::int64_t chunkStart,
                                             std::int64_t chunkEnd);
    std::string textOf(const std::vector<ChunkToken>& merged) const;
    std::vector<TokenTiming> timingsOf(const std::vector<ChunkToken>& merged, std::size_t sampleCount) const;
    Vocabulary vocabulary() const;

    AppLogger logger_;
    std::shared_ptr<platform::coreml::MLModel> encoder_;
    std::shared_ptr<platform::coreml::MLModel> decoder_;
    std::shared_ptr<platform::coreml::MLModel> jointDecision_;
    std::optional<UnifiedRnntDecoder> rnntDecoder_;
    std::optional<Tokenizer> tokenizer_;
    std::optional<UnifiedMelExtractor> melExtractor_;
    AudioConverter audioConverter_;
    UnifiedConfig config_;
    UnifiedEncoderPrecision encoderPrecision_;
    UnifiedBatchLayout layout_;
    std::vector<float> bufferedSamples_;
    std::string lastTranscript_;
    PartialTranscriptCallback partialCallback_;
    std::shared_ptr<const VocabularyBoostingSession> vocabularyBoosting_;
    platform::coreml::MLModelConfiguration mlConfiguration_;
    mutable std::mutex mutex_;
};

}  // namespace aurivox

#pragma once

#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <span>
#include <stop_token>
#include <string>
#include <unordered_set>
#include <utility>
#include <vector>

#include "aurivox/asr/parakeet/AsrModels.h"
#include "aurivox/asr/parakeet/TdtDecoderState.h"
#include "aurivox/asr/parakeet/TdtHypothesis.h"
#include "aurivox/shared/ASRConfig.h"
#include "aurivox/shared/ASRResult.h"
#include "aurivox/shared/AppLogger.h"
#include "aurivox/shared/AudioConverter.h"
#include "aurivox/shared/Language.h"
#include "aurivox/shared/ProgressEmitter.h"
#include "aurivox/shared/TokenTiming.h"
#include "platform/coreml/MLFeatureProvider.h"
#include "platform/coreml/MLModel.h"
#include "platform/coreml/MLMultiArray.h"
#include "platform/coreml/MLPredictionOptions.h"
#include "platform/foundation/Environment.h"

namespace aurivox {

// The offline token-and-duration transducer recognizer: one loaded Parakeet model set, its
// settings and vocabulary, and the operations that run a window of audio through the models
// and turn token ids into text and timings.
//
// Threads: any thread may call any member. The manager's state sits behind its own lock,
// which is never held across a model run: a run copies the handles, vocabulary and options it
// needs first, so several runs of one manager (or of its clones, which share the models) may
// go on at once. The background tasks of the constructor, reset() and cleanup() (filling or
// emptying the process-wide array cache, opening a progress session) run on detached threads
// unless a runner is given.
class AsrManager {
public:
    using Vocabulary = AsrModels::Vocabulary;
    using ModelPtr = AsrModels::ModelPtr;
    // Starts a background task; the default runs it on a detached thread.
    using TaskRunner = std::function<void(std::function<void()>)>;

    // Which lengths a window run declares (raw bits 1, 2, 4); the empty set declares the
    // actual lengths.
    struct InferenceLengthPolicy {
        int rawValue = 0;

        static const InferenceLengthPolicy encoderFull;       // the encoder sees the whole mel width
        static const InferenceLengthPolicy preprocessorFull;  // "audio_length" is the buffer length
        static const InferenceLengthPolicy trimmedTail;       // 200 ms cut off, at least 2 s kept

        bool contains(InferenceLengthPolicy other) const { return (rawValue & other.rawValue) == other.rawValue; }
        InferenceLengthPolicy operator|(InferenceLengthPolicy other) const { return {rawValue | other.rawValue}; }
        bool operator==(const InferenceLengthPolicy&) const = default;
        // "actual", or the members' names in the order above joined with "+".
        std::string description() const;
    };

    // A token id with its encoder frame; -1 when the time is unknown.
    struct TimedToken {
        int id = 0;
        int timestamp = -1;
    };

    struct InferenceResult {
        TdtHypothesis hypothesis;
        int encoderSequenceLength = 0;
    };

    explicit AsrManager(ASRConfig config = ASRConfig::defaultConfig(), const std::optional<AsrModels>& models = std::nullopt,
                        TaskRunner runner = {},
                        const platform::foundation::Environment& environment = platform::foundation::Environment::process());
    AsrManager(const AsrManager&) = delete;
    AsrManager& operator=(const AsrManager&) = delete;

    const ASRConfig& config() const { return config_; }
    const AppLogger& logger() const { return logger_; }

    ModelPtr preprocessorModel() const;
    ModelPtr encoderModel() const;
    ModelPtr decoderModel() const;
    ModelPtr jointModel() const;
    std::optional<AsrModels> asrModels() const;

    // The loaded version's decoder layers (1 for tdtCtc110m); 2 without models. A transducer
    // that stands in for this one may report its own.
    virtual int decoderLayerCount() const;
    std::optional<AsrModelVersion> modelVersion() const;
    int parallelChunkConcurrency() const { return config_.parallelChunkConcurrency(); }
    // The configuration's override; else off for the v3 family, on otherwise and without models.
    bool melChunkContext() const;
    bool dualDecodeArbitration() const { return config_.dualDecodeArbitration(); }
    bool seamGapRepair() const { return config_.seamGapRepair(); }
    double seamGapRepairMinGapSeconds() const { return config_.seamGapRepairMinGapSeconds(); }

    Vocabulary vocabulary() const;
    std::unordered_set<int> punctuationTokenIds() const;
    // Options with no output backings, made on first use and reused by every run.
    platform::coreml::MLPredictionOptions predictionOptions() const;

    // A manager with this one's settings and model set (the same model objects) and a copy of
    // the vocabulary; none before a model set is loaded.
    std::unique_ptr<AsrManager> makeWorkerClone() const;

    // The progress emitter's open stream, or a new session.
    std::shared_ptr<ProgressStream> transcriptionProgressStream();
    ProgressEmitter& progressEmitter() { return *progressEmitter_; }

    // Decoder and joint loaded, and the front end the version needs: the preprocessor alone
    // for tdtCtc110m or when no set is recorded, preprocessor and encoder otherwise.
    bool isAvailable() const;

    // Takes the set over: its four models, its vocabulary and the punctuation ids found in it.
    void loadModels(const AsrModels& models);

    // A new array of the shape and type whose first element is `value`.
    static platform::coreml::MLMultiArrayPtr createScalarArray(int value, const std::vector<std::int64_t>& shape,
                                                               platform::coreml::MLMultiArrayDataType dataType);

    // "audio_signal" ([1, n] float32, borrowed from the shared array cache; the caller gives it
    // back) and "audio_length" (int32 [1]: actualLength, else n).
    std::shared_ptr<platform::coreml::MLFeatureProvider> preparePreprocessorInput(const std::vector<float>& samples,
                                                                                  std::optional<int> actualLength);

    // Empties the process-wide array cache in the background.
    void reset();
    // Drops the model set (vocabulary and punctuation ids stay) and empties the cache.
    void cleanup();

    // The greedy decode of one window's encoder output with the loaded version's decoder,
    // blank id and encoder width. A language hint only reaches v3-family models.
    TdtHypothesis tdtDecodeWithTimings(const platform::coreml::MLMultiArrayPtr& encoderOutput,
                                       int encoderSequenceLength, int actualAudioFrames,
                                       const std::vector<float>& originalAudioSamples, TdtDecoderState& decoderState,
                                       int contextFrameAdjustment, bool isLastChunk, int globalFrameOffset,
                                       std::optional<Language> language = std::nullopt,
                                       std::optional<int> emitTokensAfterGlobalFrame = std::nullopt,
                                       std::optional<int> initialTimeIndexOverride = std::nullopt,
                                       std::stop_token stop = {});

    // The piece with every "▁" made a space, nothing trimmed.
    static std::string normalizedTimingToken(const std::string& piece);
    // The pieces of the ids (unknown ids skipped) joined, "▁" made a space, spaces and tabs
    // trimmed at both ends.
    std::string convertTokensToText(const std::vector<int>& tokenIds) const;

    static platform::coreml::MLMultiArrayPtr extractFeatureValue(const platform::coreml::MLFeatureProvider& provider,
                                                                 const std::string& key,
                                                                 const std::string& errorMessage);
    // Each key's multi-array; a missing one fails with "Missing <key><errorSuffix>".
    static std::map<std::string, platform::coreml::MLMultiArrayPtr> extractFeatureValues(
        const platform::coreml::MLFeatureProvider& provider,
        const std::vector<std::pair<std::string, std::string>>& keys);

    // --- One window through the models ---

    // The samples padded with zeros to the next whole frame when that stays within one model
    // window (only when allowed), and their length.
    static std::pair<std::vector<float>, int> frameAlignedAudio(const std::vector<float>& samples, bool allowAlignment);

    // Preprocessor, encoder (when the set has one) and greedy decode of one padded window
    // under the length policy; advances `decoderState`. The borrowed "audio_signal" array is
    // back in the shared cache when the call ends, whatever the outcome. Virtual so a test
    // can make a run fail.
    virtual InferenceResult runInference(const std::vector<float>& samples, std::optional<int> originalLength,
                                         std::optional<int> actualAudioFrames, InferenceLengthPolicy lengthPolicy,
                                         TdtDecoderState& decoderState, int contextFrameAdjustment, bool isLastChunk,
                                         int globalFrameOffset, std::optional<Language> language = std::nullopt,
                                         std::optional<int> emitTokensAfterGlobalFrame = std::nullopt,
                                         std::optional<int> initialTimeIndexOverride = std::nullopt,
                                         std::stop_token stop = {});
    virtual ~AsrManager() = default;

    // The provider with "mel_length" declaring the width of a 3-D "mel"; unchanged otherwise.
    static std::shared_ptr<platform::coreml::MLFeatureProvider> declaringFullMelLength(
        const std::shared_ptr<platform::coreml::MLFeatureProvider>& provider);

    // --- Empty-decode recovery ---

    // runInference with the actual lengths; a v3-family window of real speech (at least 2 s,
    // RMS at least 0.003) that decodes to nothing is decoded again under each recovery
    // policy, on a fresh copy of the incoming state, and the first credible retry is taken
    // (its state becomes the caller's). Errors end the call at once.
    InferenceResult executeMLInferenceWithTimings(const std::vector<float>& samples, std::optional<int> originalLength,
                                                  std::optional<int> actualAudioFrames, TdtDecoderState& decoderState,
                                                  int contextFrameAdjustment, bool isLastChunk, int globalFrameOffset,
                                                  std::optional<Language> language = std::nullopt,
                                                  std::optional<int> emitTokensAfterGlobalFrame = std::nullopt,
                                                  std::optional<int> initialTimeIndexOverride = std::nullopt,
                                                  std::stop_token stop = {});
    static const std::vector<InferenceLengthPolicy>& emptyDecodeRecoveryPolicies();
    static bool shouldRecoverEmptyDecode(const std::vector<float>& samples, int actualLength);
    // At least 2 tokens with a mean confidence of at least 0.7.
    static bool recoveryIsCredible(const TdtHypothesis& hypothesis);

    // --- Token post-processing ---

    // 0.1 for an empty transcript; 0.5 (and a warning) when the confidences do not number
    // tokenCount; else their mean, clamped to 0.1...1.
    float calculateConfidence(int tokenCount, bool isEmpty, const std::vector<float>& tokenConfidences) const;
    // Timings in seconds, ordered by frame, each start moved earlier by the emission delay
    // ("TDT_EMISSION_DELAY_FRAMES", read on every call, default 1). Empty when the ids,
    // timestamps and confidences differ in number.
    std::vector<TokenTiming> createTokenTimings(const std::vector<int>& tokenIds, const std::vector<int>& timestamps,
                                                const std::vector<float>& confidences,
                                                const std::vector<int>& tokenDurations) const;
    // `current` without the run at its start that repeats the end of `previous` (a leading
    // punctuation token equal to previous's last, then an exact suffix-prefix overlap, else a
    // bounded search), and how many ids were removed.
    std::pair<std::vector<int>, int> removeDuplicateTokenSequence(
        const std::vector<int>& previous, const std::vector<int>& current, int maxOverlap,
        const std::optional<std::vector<int>>& previousTimestamps,
        const std::optional<std::vector<int>>& currentTimestamps, int frameTolerance,
        const std::optional<std::unordered_set<int>>& punctuationTokens = std::nullopt) const;

    // --- Transcription ---

    // What one window of a stream adds to the caller's transcript.
    struct ChunkTranscription {
        std::vector<int> tokens;
        std::vector<int> timestamps;  // frames counted from the window's start
        std::vector<float> confidences;
        int encoderSequenceLength = 0;
        // Tokens (and timestamps) the caller takes off the end of its transcript first.
        int droppedPreviousTokens = 0;
    };

    // One window of a stream, for a caller that keeps the transcript so far (`previousTokens`
    // with their global frames, when it keeps them) and its decoder state. The first window
    // continues the caller's state; a later one with timestamps decodes from a fresh state
    // at its first frame, emitting only from just before the transcript's trailing word, and
    // its seam with the transcript is reconciled. Repeated tokens are removed either way.
    ChunkTranscription transcribeChunk(const std::vector<float>& samples, TdtDecoderState& decoderState,
                                       const std::vector<int>& previousTokens,
                                       const std::optional<std::vector<int>>& previousTokenTimestamps,
                                       int globalFrameOffset, bool isLastChunk,
                                       std::optional<Language> language = std::nullopt, std::stop_token stop = {});
    // Up to one model window decoded as one, continuing the caller's state; longer audio goes
    // through the chunk processor and leaves the state alone. ASRError notInitialized without
    // models, invalidAudioData for under 0.3 s.
    ASRResult transcribeWithState(const std::vector<float>& samples, TdtDecoderState& decoderState,
                                  std::optional<Language> language = std::nullopt, std::stop_token stop = {});

    // The public entry points. Audio longer than one window opens a progress session
    // (transcriptionProgressStream) that ends with 1.0, or with the error.
    ASRResult transcribe(const std::vector<float>& samples, TdtDecoderState& decoderState,
                         std::optional<Language> language = std::nullopt, std::stop_token stop = {});
    ASRResult transcribe(const platform::avfoundation::AVAudioPCMBuffer& buffer, TdtDecoderState& decoderState,
                         std::optional<Language> language = std::nullopt, std::stop_token stop = {});
    // A file estimated longer than the streaming threshold (with streaming on) is decoded from
    // a memory-mapped temporary copy; any other is read into memory.
    ASRResult transcribe(const platform::foundation::Url& url, TdtDecoderState& decoderState,
                         std::optional<Language> language = std::nullopt, std::stop_token stop = {});
    // Converted into a temporary float file, decoded through the chunk processor whatever its
    // length, the temporary file removed on every outcome. The decoder state is not used.
    ASRResult transcribeDiskBacked(const platform::foundation::Url& url, TdtDecoderState& decoderState,
                                   std::optional<Language> language = std::nullopt, std::stop_token stop = {});

    // --- The seam of a window with the transcript so far ---
    // Pieces are the vocabulary texts of token ids ("" for an unknown id). A piece that begins
    // with "▁" or a space is marked: it opens a word; an unmarked piece continues the one before.

    using Pieces = std::span<const std::string>;

    // A word of a transcript: its normalised form and the frame of its first piece.
    struct TimedWord {
        std::string core;
        int frame = 0;
        bool operator==(const TimedWord&) const = default;
    };

    struct SeamReconciliation {
        int droppedPrevious = 0;  // tokens to take back from the end of the transcript
        int droppedCurrent = 0;   // tokens to cut from the front of the window
        bool operator==(const SeamReconciliation&) const = default;
    };

    // Non-empty, and nothing but punctuation once one leading "▁" and the surrounding blanks
    // are gone.
    static bool isPunctuationPiece(const std::string& piece);
    // A marked piece that is not punctuation, or a marked joiner ("'", "’", "-") followed by an
    // unmarked word piece. `index` must lie inside the pieces.
    static bool startsWordPiece(Pieces pieces, std::size_t index);
    // One past the last piece of the word starting at `from`: unmarked word pieces and joiners
    // between two of them belong to it.
    static std::size_t wordExtent(Pieces pieces, std::size_t from);
    // The words among the first `upTo` pieces (and timestamps).
    static std::vector<TimedWord> words(Pieces pieces, const std::vector<int>& timestamps, std::size_t upTo);
    static std::vector<std::string> firstWordPieces(Pieces pieces);
    // The pieces joined, "▁" made a space, "’" made "'", lower-cased, blanks and punctuation
    // cut from both ends.
    static std::string wordCore(Pieces pieces);
    // The last marked piece's index when it is not the first piece.
    static std::optional<std::size_t> trailingWordStartIndex(Pieces pieces);
    // How a window decoded afresh from its first frame meets the transcript: whether the
    // transcript's trailing word (from `trailingWordStart`) gives way to a better reading,
    // and how many leading window tokens repeat what the transcript already holds. All
    // timestamps are global frames. Inconsistent inputs change nothing.
    static SeamReconciliation reconcileFinalWindowSeam(
        const std::vector<int>& previousTokens, const std::vector<int>& previousTimestamps, int trailingWordStart,
        const std::vector<int>& currentTokens, const std::vector<int>& currentTimestamps, Pieces currentPieces,
        Pieces previousPieces, Pieces suppressedPieces, const std::vector<int>& suppressedTimestamps, int jitterFrames,
        int frameTolerance);

private:
    // What a run needs, copied under the lock.
    struct Loaded {
        ModelPtr preprocessor;
        ModelPtr encoder;
        ModelPtr decoder;
        ModelPtr joint;
        std::optional<AsrModels> models;
        std::shared_ptr<const Vocabulary> vocabulary;
        std::unordered_set<int> punctuationTokenIds;
        platform::coreml::MLPredictionOptions options;
    };
    Loaded loaded() const;
    void takeOver(const AsrModels& models);
    void emptyArrayCache();
    TdtHypothesis decode(const Loaded& loaded, const platform::coreml::MLMultiArrayPtr& encoderOutput,
                         int encoderSequenceLength, int actualAudioFrames, TdtDecoderState& decoderState,
                         int contextFrameAdjustment, bool isLastChunk, int globalFrameOffset,
                         std::optional<Language> language, std::optional<int> emitTokensAfterGlobalFrame,
                         std::optional<int> initialTimeIndexOverride, std::stop_token stop) const;
    // Reports chunk fractions to this manager's emitter while it lives.
    std::function<void(double)> progressReporter() const;
    static std::shared_ptr<platform::coreml::MLFeatureProvider> prepareEncoderInput(
        const platform::coreml::MLModel& encoder,
        const std::shared_ptr<platform::coreml::MLFeatureProvider>& preprocessorOutput,
        const platform::coreml::MLFeatureProvider& originalInput);

    AppLogger logger_{"ASR"};
    ASRConfig config_;
    AudioConverter audioConverter_;
    TaskRunner runner_;
    const platform::foundation::Environment* environment_;
    std::shared_ptr<ProgressEmitter> progressEmitter_ = std::make_shared<ProgressEmitter>();

    mutable std::mutex mutex_;
    ModelPtr preprocessorModel_;
    ModelPtr encoderModel_;
    ModelPtr decoderModel_;
    ModelPtr jointModel_;
    std::optional<AsrModels> asrModels_;
    std::shared_ptr<const Vocabulary> vocabulary_ = std::make_shared<const Vocabulary>();
    std::unordered_set<int> punctuationTokenIds_;
    mutable std::optional<platform::coreml::MLPredictionOptions> predictionOptions_;
};

}  // namespace aurivox

#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <span>
#include <stop_token>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "aurivox/asr/parakeet/slidingwindow/customvocabulary/CustomVocabularyTerm.h"
#include "aurivox/asr/parakeet/streaming/detail/WorkerThread.h"
#include "aurivox/asr/parakeet/streaming/nemotron/NemotronMelExtractor.h"
#include "aurivox/asr/parakeet/streaming/nemotron/NemotronMultilingualStreamingConfig.h"
#include "aurivox/asr/parakeet/streaming/nemotron/NemotronMultilingualTokenizer.h"
#include "aurivox/asr/parakeet/streaming/nemotron/NemotronMultilingualTranscript.h"
#include "aurivox/asr/parakeet/streaming/nemotron/NemotronVocabularyBias.h"
#include "aurivox/asr/parakeet/streaming/nemotron/SharedNemotronMultilingualModels.h"
#include "aurivox/shared/AppLogger.h"
#include "aurivox/shared/AudioConverter.h"
#include "aurivox/shared/TokenTiming.h"
#include "aurivox/shared/download/DownloadConfig.h"
#include "aurivox/shared/download/DownloadProgress.h"
#include "platform/avfoundation/AVAudioPCMBuffer.h"
#include "platform/coreml/MLModel.h"
#include "platform/coreml/MLModelConfiguration.h"
#include "platform/coreml/MLMultiArray.h"
#include "platform/coreml/MLPredictionOptions.h"
#include "platform/coreml/MLState.h"
#include "platform/foundation/Environment.h"

namespace aurivox {

// The multilingual streaming recognizer on the Nemotron cache-aware transducer: 16 kHz audio
// is cut into chunks of config().chunkSamples(); each chunk goes through the mel front end
// (behind the previous chunk's last mel frames) to the encoder, which receives the prompt of
// the chosen language and either carries its caches as inputs and outputs or keeps them in a
// model state of its own, and its frames are decoded greedily (at most ten tokens a frame)
// through the best decode path loaded: the fused model fed a projected frame, the arg-max
// model, the merged model, or the bare decoder and joint. With AURIVOX_VAD_RMS_THRESHOLD set,
// quiet chunks past a hangover are skipped without a model call; while a chunk is decoded, the
// next one (when already whole) is encoded on a worker thread, unless
// AURIVOX_DISABLE_TRIPLE_STAGE is set or the encoder keeps its own state. A chunk that fails
// leaves the stream as it was before it. Language-tag tokens never reach the text;
// the first one names the stream's language. finish() ends an utterance, reset() the stream.
//
// A serialised object: every operation holds the recognizer's lock from start to end, model
// runs included. The partial callback runs at the end of a chunk that emitted tokens, with the
// lock held, on the calling thread; it must not call back into the recognizer. Token times
// count 80 ms encoder frames from construction or the last reset(). Logs under
// "NemotronMultilingualStreaming".
class StreamingNemotronMultilingualAsrManager {
public:
    using Callback = std::function<void(const std::string& transcript)>;

    struct DecodeStats {
        std::int64_t tokenCount = 0;
        std::optional<std::string> detectedLanguage;
        std::int64_t processedChunks = 0;
        bool operator==(const DecodeStats&) const = default;
    };

    // No configuration: low-precision GPU accumulation allowed, the CPU and neural engine.
    // Loads nothing and logs nothing.
    explicit StreamingNemotronMultilingualAsrManager(
        std::optional<platform::coreml::MLModelConfiguration> configuration = std::nullopt);
    virtual ~StreamingNemotronMultilingualAsrManager();
    StreamingNemotronMultilingualAsrManager(const StreamingNemotronMultilingualAsrManager&) = delete;
    StreamingNemotronMultilingualAsrManager& operator=(const StreamingNemotronMultilingualAsrManager&) = delete;

    // Loads one model folder: metadata.json (required) into config(), the two mel front ends,
    // the encoder (required), decoder, joint, at most one fused decoder (the arg-max one, else
    // the one fed a projected frame, else the merged one) and the batched joint, each as a
    // compiled bundle or as a package compiled once and kept beside it; tokenizer.json
    // (required); then fresh stream state, prediction options, step buffers and one warm-up
    // prediction per model. Every model of an earlier load, with its folder, is let go first;
    // the folder is recorded again (for the vocabulary's step decoder) once this folder's models
    // and tokenizer are in. The batched joint's frame count stays unless the new batched joint
    // declares one. AURIVOX_ENCODER_CU, AURIVOX_DECODER_CU, AURIVOX_JOINT_CU,
    // AURIVOX_DECODERJOINT_CU (the arg-max model) and AURIVOX_JOINT_BATCHED_CU choose a model's
    // compute units. A blank id or default prompt beyond 32 bits is ASRError::processingFailed
    // "metadata.json <key> <value> does not fit a 32-bit integer", before the configuration or
    // the stream changes; other errors pass on, with what this folder loaded before them kept.
    void loadModels(const std::filesystem::path& from);

    // Loads a model folder once for several recognizers: metadata.json, the encoder, the optional
    // models under the same rules as loadModels() (a package compiled into a temporary folder
    // every time, nothing kept), only AURIVOX_JOINT_BATCHED_CU read, and tokenizer.json. A folder
    // without a decode path, or with the batched joint but not the bare pair, is refused
    // (ASRError::processingFailed). No configuration: the recognizers' default.
    static SharedNemotronMultilingualModels preloadShared(
        const std::filesystem::path& from,
        const std::optional<platform::coreml::MLModelConfiguration>& configuration = std::nullopt,
        const platform::foundation::Environment& environment = platform::foundation::Environment::process());
    // Makes this recognizer use the set: its models, tokenizer and configuration shared, its own
    // copy of the metadata, front ends, model state, stream state, prediction options and step
    // buffers. The prompt goes back to the default; language and forced prefix stay. No warm-up.
    void loadFromShared(const SharedNemotronMultilingualModels& shared);

    // The model folder of a language group and chunk size: <models root (`to`, default the
    // user's models folder)>/nemotron-multilingual/<latin|multilingual>/<chunkMs>ms, fetched from
    // the hub without model packages when it has no metadata.json. A cached folder whose
    // tokenizer.json has a second "<blank>" is repaired: the file waits as tokenizer.json.corrupt
    // while it is fetched again and comes back (with a warning) when that fails.
    static std::filesystem::path downloadVariant(std::string_view languageCode, int chunkMs,
                                                 const std::optional<std::filesystem::path>& to = std::nullopt,
                                                 const DownloadProgress::Handler& progressHandler = {},
                                                 const DownloadConfig& downloadConfig = DownloadConfig::defaultConfig());
    static SharedNemotronMultilingualModels downloadAndPreloadShared(
        std::string_view languageCode, int chunkMs, const std::optional<std::filesystem::path>& to = std::nullopt,
        const std::optional<platform::coreml::MLModelConfiguration>& configuration = std::nullopt,
        const DownloadProgress::Handler& progressHandler = {},
        const DownloadConfig& downloadConfig = DownloadConfig::defaultConfig());
    // "latin" for codes beginning (lower-cased) with en, es, fr, it, pt or de; else "multilingual".
    static std::string languageDirectory(std::string_view languageCode);
    // Whether the vocabulary holds "<blank>" under an integer id other than the metadata's
    // blank id; false whenever either file cannot be read as expected.
    static bool tokenizerHasCorruptBlankEntry(const std::filesystem::path& tokenizerPath,
                                              const std::filesystem::path& metadataPath);

    // The configuration a model governed by the variable `name` loads with: `base` when the
    // variable is unset or holds an unknown value (with a warning), else a new default
    // configuration with only the named compute units (CPU or CPU_ONLY, CPU_AND_NE,
    // CPU_AND_GPU, ALL; compared upper-cased, nothing trimmed).
    static platform::coreml::MLModelConfiguration computeUnitOverride(
        std::string_view name, const platform::coreml::MLModelConfiguration& base, const AppLogger& logger,
        const platform::foundation::Environment& environment = platform::foundation::Environment::process());
    // Options whose output backings are new arrays for every output of fixed, positive shape
    // that is not fed back into the next step (h_out, c_out, the cache outputs, mel_cache_out);
    // none for no model or no such output.
    static std::optional<platform::coreml::MLPredictionOptions> makePredictionOptions(
        const std::shared_ptr<platform::coreml::MLModel>& model);

    // Language and prompt. A language change takes effect from the next chunk, in the same
    // stream; none of these throws.
    void setPartialCallback(Callback callback);
    // The dictionary's prompt for the code (the default one for none or an unknown code); the
    // code is kept for the forced prefix either way. Seeds the prefix when it is on.
    void setLanguage(const std::optional<std::string>& language);
    // Only the prompt changes.
    void setPromptId(std::int32_t promptId);
    std::int64_t promptId() const;
    std::int32_t currentPromptIdValue() const;
    // On: the prediction network is fed the language's tag token now (and after every reset)
    // so decoding starts in that language. Off does not undo an earlier seed.
    void setForcedPrefix(bool enabled);
    bool forcedPrefixEnabled() const;
    // The first language the stream announced (or the forced prefix assumed).
    std::optional<std::string> detectedLanguage() const;
    // The token count, language and chunk count the last finish() recorded.
    DecodeStats lastDecodeStats() const;

    // Audio. appendAudio() converts and keeps the samples; process() also decodes every whole
    // chunk now waiting and returns the empty text (the text comes through the callback and
    // getPartialTranscript()). Both process forms need loaded models (ASRError::notInitialized,
    // before anything is kept); a chunk's error is thrown with that chunk still waiting.
    void appendAudio(const platform::avfoundation::AVAudioPCMBuffer& buffer);
    std::string process(const platform::avfoundation::AVAudioPCMBuffer& buffer);
    std::string process(std::span<const float> samples);
    // Ends the utterance: every whole chunk waiting, then the rest padded with zeros to one
    // chunk; returns the text of the tokens since the last finish() or reset(), tidied when
    // appendTerminalPunctuation() is on, and records its statistics and timings. The stream
    // (model state, frame base, detected language) goes on.
    std::string finish();
    std::pair<std::string, std::vector<TokenTiming>> finishWithTokenTimings();
    // The text so far (no terminal mark); empty without a tokenizer.
    std::string getPartialTranscript();
    std::vector<TokenTiming> getTokenTimings() const;

    // A new stream on the same models and language settings. Never throws.
    void reset();
    // A reset, then the main models, the front ends, the tokenizer and the stream arrays let go.
    void cleanup();

    // Trims the text and upper-cases its first character; unless it already ends in one of
    // . ! ? 。 ！ ？ …, appends "。" for a language beginning with "zh" or "ja", else ".". A text
    // that is nothing but white space comes back as given.
    static std::string tidyTerminalPunctuation(std::string_view text, const std::optional<std::string>& language);

    // Whether blank-span rescue runs: unless AURIVOX_DISABLE_BLANK_RESCUE is set to anything but
    // "0", "false" or "no" (in any case). The process's value is read once, at first use.
    static bool readBlankRescueEnabled(const platform::foundation::Environment& environment);
    static bool blankRescueEnabled();
    // The loudness above which an all-blank span counts for rescue: AURIVOX_RESCUE_RMS_THRESHOLD
    // when all of it is a decimal number, else 0.0025 ("inf", "nan", hexadecimal and blanks
    // included); rescue tracking runs only above 0.
    static float readRescueRmsThreshold(const platform::foundation::Environment& environment);
    static float rescueRmsThreshold();

    // A custom vocabulary: its terms steer the greedy choice toward their pieces from the next
    // decoding step on (an empty list removes the bias). Needs a decode path with scores; with
    // only the arg-max model loaded the merged model is loaded for it from the model folder
    // when it is there, else biasing stays off (logged as an error). Never throws.
    void setCustomVocabulary(std::vector<CustomVocabularyTerm> terms);
    // Whether every choice the bias changes is written to standard error as one "bias-flip:"
    // line: AURIVOX_BIAS_LOG set to anything but empty, "0" or "false" (in any case). The
    // process's value is read once, at first use.
    static bool readBiasLogEnabled(const platform::foundation::Environment& environment);
    static bool nemotronBiasLogEnabled();
    // Whether the text holds a letter, mark or digit of any script.
    static bool containsLexicalContent(std::string_view text);

    NemotronMultilingualStreamingConfig config() const;
    bool appendTerminalPunctuation() const;
    void setAppendTerminalPunctuation(bool enabled);
    platform::coreml::MLModelConfiguration mlConfiguration() const;
    void setMlConfiguration(platform::coreml::MLModelConfiguration configuration);

    // Run counters: they add up over the recognizer's life (the two rescue counters go back to
    // 0 with every reset of the stream state).
    std::uint64_t prepNanos() const;
    std::uint64_t encNanos() const;
    std::uint64_t decNanos() const;
    std::int64_t chunkCount() const;
    std::int64_t vadSkipCount() const;
    std::int64_t speculativeWindowsTotal() const;
    std::int64_t speculativeWindowsAllBlank() const;
    std::int64_t speculativeWindowsHitNonBlank() const;
    std::int64_t detectedBlankSpanCount() const;
    std::int64_t blankRescueCount() const;

protected:
    // Decodes one chunk of config().chunkSamples() samples; `nextChunkSamples` is a copy of the
    // chunk after it when that is already whole. Called with the lock held.
    virtual void processChunk(std::span<const float> chunk, const std::optional<std::vector<float>>& nextChunkSamples);

private:
    friend struct StreamingNemotronMultilingualAsrManagerProbe;  // the tests' view of the fields

    struct WorkingState {
        platform::coreml::MLMultiArrayPtr h;
        platform::coreml::MLMultiArrayPtr c;
        std::int32_t token = 0;
    };

    bool ready() const;
    void requireReady(bool needsTokenizer) const;
    bool rescueTrackingOn() const;
    void processWaitingChunks();
    void runChunk(std::span<const float> chunk, const std::optional<std::vector<float>>& nextChunkSamples);
    std::string finishUtterance();
    std::string partialTranscript();
    // The decoding of the utterance's ids so far; needs the tokenizer.
    const NemotronMultilingualDecoded& decodedSoFar();
    void resetStream();
    void resetStates();
    void resetRescueState();
    void applyForcedPrefixIfNeeded();
    void seedForcedPrefixLogged();
    void recordDetectedLanguage(const std::string& language);
    void updateRescueSpans(std::span<const float> chunk, std::int64_t chunkStartFrame);
    void closeSpanAndMaybeRescue();
    // Decodes a span's audio again from a fresh state and splices the words it finds into the
    // token lists by time; `spanEndFrame` is exclusive. The stream's state is put back after.
    void rescueDecode(const std::vector<float>& span, std::int64_t spanStartFrame, std::int64_t spanEndFrame);
    void resetStatesForRescue();
    void rebuildVocabularyBias();
    void loadLogitsStepDecoderForVocabulary();

    // A compiled bundle of a model; `temporary` when it could not be kept in the model folder
    // and is removed again once loaded.
    struct LocatedBundle {
        std::filesystem::path path;
        bool temporary = false;
    };
    // The compiled bundle in the folder, else the package compiled once and kept beside it
    // under the compiled name; neither: ASRError::processingFailed "Could not find <compiled>
    // or <uncompiled> in <folder>".
    LocatedBundle locateModelBundle(const std::filesystem::path& folder, std::string_view compiled,
                                    std::string_view uncompiled) const;
    // None when neither file exists.
    std::optional<LocatedBundle> locateOptionalModelBundle(const std::filesystem::path& folder, std::string_view compiled,
                                                           std::string_view uncompiled) const;
    static std::shared_ptr<platform::coreml::MLModel> loadBundle(const LocatedBundle& bundle,
                                                                 const platform::coreml::MLModelConfiguration& configuration);
    static const std::set<std::string>& loopbackOutputNames();
    void loadFolder(const std::filesystem::path& from);
    static std::shared_ptr<platform::coreml::MLModel> loadShared(const std::filesystem::path& directory,
                                                                 std::string_view compiledName,
                                                                 std::string_view packageName,
                                                                 const platform::coreml::MLModelConfiguration& configuration);
    // The blank id and default prompt are held in 32 bits: ASRError::processingFailed when not.
    static void requireInt32Fields(const NemotronMultilingualStreamingConfig& config);
    void makeStepBuffers();
    void makePredictionOptionsForModels();
    static std::optional<std::int64_t> batchedFramesPerCall(const platform::coreml::MLModel& batchedJoint);
    void clearModels();
    void warmupModels();

    // The per-chunk steps.
    // The energy gate's two settings, read from the environment: the loudness below which a
    // chunk counts as quiet (0, the gate off, unless the whole value is a number strictly
    // between 0 and 1) and how many quiet chunks in a row are still decoded before the gate
    // skips (2 unless the whole value is an integer of at least 1). The process's values are
    // read once, at first use.
    static float readVadRmsThreshold(const platform::foundation::Environment& environment);
    static std::int64_t readVadHangoverChunks(const platform::foundation::Environment& environment);
    static float vadRmsThreshold();
    static std::int64_t vadHangoverChunks();

    // What the next chunk's encoding ahead of time hands back.
    struct PrefetchResult {
        platform::coreml::MLMultiArrayPtr encoded;
        platform::coreml::MLMultiArrayPtr encoderProj;
        platform::coreml::MLMultiArrayPtr cacheChannel;
        platform::coreml::MLMultiArrayPtr cacheTime;
        platform::coreml::MLMultiArrayPtr cacheLen;
        platform::coreml::MLMultiArrayPtr newMelCache;
    };
    // Everything the prefetch works on, taken by value when it starts; it reads no field.
    struct PrefetchInputs {
        std::optional<std::vector<float>> nextChunk;
        bool stateful = false;
        platform::coreml::MLMultiArrayPtr cacheChannel, cacheTime, cacheLen, melCache;
        const NemotronMelExtractor* extractor = nullptr;  // the recognizer's second front end
        std::int32_t promptId = 0;
        std::int64_t totalMelFrames = 0, melFeatures = 0, preEncodeCache = 0, encoderDim = 0;
        float rmsThreshold = 0;
        std::shared_ptr<platform::coreml::MLModel> encoder;
    };
    // Whether a whole next chunk is to be encoded ahead: the encoder keeps no state of its own,
    // AURIVOX_DISABLE_TRIPLE_STAGE is unset (read for every prefetch) and the caches, the second
    // front end and the encoder are there. Asked before the chunk is copied and a worker
    // started, so that neither happens for nothing.
    static bool prefetchWanted(const PrefetchInputs& inputs);
    // For inputs prefetchWanted() accepts: none without a next chunk, when it is quiet under the
    // energy gate or when an output is missing; model errors pass on.
    static std::optional<PrefetchResult> prefetchNextChunk(PrefetchInputs inputs, const std::stop_token& stop);
    // What a failed chunk puts back.
    struct ChunkMarks;
    ChunkMarks markChunk() const;
    void restoreChunk(ChunkMarks&& marks);
    // "encoded" [1, D, T] with D the step width, "encoder_proj" (when present) [1, T, 640].
    static void requireEncoderShapes(const platform::coreml::MLMultiArray& encoded,
                                     const platform::coreml::MLMultiArray* encoderProj, std::int64_t encoderDim);
    bool encoderIsStateful() const;

    // Chunk buffers: the encoder's mel window and the next mel cache (from the fields, or from
    // explicit values for work away from the recognizer), one encoder frame or projected frame
    // into a step buffer or a new array, and the first step of the prediction network's output.
    platform::coreml::MLMultiArrayPtr prependMelCache(const platform::coreml::MLMultiArray& chunkMel) const;
    platform::coreml::MLMultiArrayPtr extractMelCache(const platform::coreml::MLMultiArray& chunkMel) const;
    static platform::coreml::MLMultiArrayPtr prependMelCachePure(const platform::coreml::MLMultiArray* melCache,
                                                                 const platform::coreml::MLMultiArray& chunkMel,
                                                                 std::int64_t totalMelFrames, std::int64_t melFeatures,
                                                                 std::int64_t preEncodeCache);
    static platform::coreml::MLMultiArrayPtr extractMelCachePure(const platform::coreml::MLMultiArray& chunkMel,
                                                                 std::int64_t melFeatures, std::int64_t preEncodeCache);
    // The destination's storage is written as one packed run; it must hold D (or P) elements.
    void fillEncoderStep(platform::coreml::MLMultiArray& into, const platform::coreml::MLMultiArray& from,
                         std::int64_t timeIndex) const;
    platform::coreml::MLMultiArrayPtr extractEncoderStep(const platform::coreml::MLMultiArray& from,
                                                         std::int64_t timeIndex) const;
    void fillEncoderProjStep(platform::coreml::MLMultiArray& into, const platform::coreml::MLMultiArray& from,
                             std::int64_t timeIndex) const;
    platform::coreml::MLMultiArrayPtr extractEncoderProjStep(const platform::coreml::MLMultiArray& from,
                                                             std::int64_t timeIndex) const;
    platform::coreml::MLMultiArrayPtr sliceDecoderOutput(const platform::coreml::MLMultiArray& output) const;

    // Decode loops: frames 0 to T - 1 of `encoded` on the working state, the path chosen at
    // every step, at most ten emissions a frame.
    enum class LoopPath { b3b1, b2, b1, bare };
    std::optional<LoopPath> loopPath(bool hasProjectedStep) const;
    void decodeFrames(const platform::coreml::MLMultiArray& encoded, const platform::coreml::MLMultiArray* encoderProj,
                      WorkingState& state, std::vector<int>& newTokens);
    std::int64_t selectToken(const platform::coreml::MLMultiArray& logits);
    // One row of scores read in place: 32-bit floats through a pointer, 16-bit ones widened,
    // anything else through the array's element access.
    struct LogitRow {
        const platform::coreml::MLMultiArray* array = nullptr;
        const float* f32 = nullptr;
        const std::uint16_t* f16 = nullptr;
        std::int64_t offset = 0, stride = 1, count = 0;
        bool linear = false;  // the array's elements in row-major order, whatever its strides
        float at(std::int64_t v) const;
    };
    // The bias's candidates against the plain choice: a candidate wins only with a strictly
    // higher boosted score.
    std::int64_t biasedChoice(std::int64_t plain, const LogitRow& row);
    bool vocabularyBiasPrefersLogits() const;
    // One step of a per-frame path on the working token and state: the choice, with the state
    // after feeding the token. `drain`: the speculative drain's messages and default options
    // for the bare pair.
    struct StepChoice {
        std::int64_t token = 0;
        platform::coreml::MLMultiArrayPtr h, c;
    };
    StepChoice decodeStep(LoopPath path, const WorkingState& state, const platform::coreml::MLMultiArrayPtr& token,
                          const platform::coreml::MLMultiArrayPtr& length, const platform::coreml::MLMultiArrayPtr& frame,
                          const platform::coreml::MLMultiArrayPtr& projected, bool drain);
    std::optional<LoopPath> drainPath(bool hasProjectedStep) const;
    // The failure of a frame, in the loops or in a speculative drain, when no path is loaded.
    static constexpr std::string_view noDecodePath =
        "No decode path: need a fused decoder_joint (B1/B3/B2) or bare decoder+joint";
    // Frame t of the encoder output and (with the projected-frame model loaded) of its
    // projection, in the step buffers when they exist.
    std::pair<platform::coreml::MLMultiArrayPtr, platform::coreml::MLMultiArrayPtr> frameSteps(
        const platform::coreml::MLMultiArray& encoded, const platform::coreml::MLMultiArray* encoderProj,
        std::int64_t t);
    // Blank runs K frames at a time: one decoder run and one batched joint per window, cut at
    // the first frame that is not blank, which is then finished with the per-frame models.
    void runSpeculativeBlankDecodeV2(const platform::coreml::MLMultiArray& encoded,
                                     const platform::coreml::MLMultiArray& encoderProj, std::int64_t numEncoderFrames,
                                     const std::shared_ptr<platform::coreml::MLModel>& decoder,
                                     const std::shared_ptr<platform::coreml::MLModel>& jointBatched, WorkingState& state,
                                     std::vector<int>& newTokens, const NemotronMultilingualTokenizer& tokenizer);
    bool speculativeEnabled() const;
    void emitToken(int token, std::int64_t frameInChunk, platform::coreml::MLMultiArrayPtr h,
                   platform::coreml::MLMultiArrayPtr c, WorkingState& state, std::vector<int>& newTokens,
                   const NemotronMultilingualTokenizer& tokenizer);
    void appendTokenTiming(std::int64_t token, std::int64_t frameInChunk, const NemotronMultilingualTokenizer& tokenizer);
    static std::optional<std::string> tokenizerPiece(std::int64_t token, const NemotronMultilingualTokenizer& tokenizer);
    // The step's token arrays: the reusable ones unless `reuse` is off or they are missing.
    platform::coreml::MLMultiArrayPtr tokenInput(std::int32_t token, bool reuse);
    platform::coreml::MLMultiArrayPtr tokenLength(bool reuse);

    // A. Logging.
    AppLogger logger_;
    // B. Models and front end.
    std::optional<NemotronMelExtractor> melExtractor_;
    std::optional<NemotronMelExtractor> prefetchMelExtractor_;
    std::shared_ptr<platform::coreml::MLModel> encoder_;
    std::shared_ptr<platform::coreml::MLModel> decoder_;
    std::shared_ptr<platform::coreml::MLModel> joint_;
    std::shared_ptr<platform::coreml::MLModel> decoderJoint_;
    std::shared_ptr<platform::coreml::MLModel> decoderJointArgmax_;
    std::shared_ptr<platform::coreml::MLModel> decoderJointNoEncProj_;
    std::shared_ptr<platform::coreml::MLModel> jointNoEncProjBatched_;
    std::int64_t jointNoEncProjBatchedK_ = 8;
    AudioConverter audioConverter_;
    std::shared_ptr<const NemotronMultilingualTokenizer> tokenizer_;
    NemotronMultilingualStreamingConfig config_;
    bool appendTerminalPunctuation_ = false;
    // D. Audio intake: the samples received, and the first one not yet decoded.
    std::vector<float> audioBuffer_;
    std::size_t audioBufferOffset_ = 0;
    // E. The current utterance (tag ids included in the ids, not in the timings), and its text
    // decoded as the ids grow: every change that is not an append goes through discardFrom().
    std::vector<int> accumulatedTokenIds_;
    NemotronMultilingualTranscript transcript_;
    // L. Custom vocabulary.
    std::vector<CustomVocabularyTerm> vocabularyTerms_;
    std::optional<NemotronVocabularyBias> vocabularyBias_;
    std::optional<std::filesystem::path> modelDirectory_;
    std::vector<TokenTiming> accumulatedTokenTimings_;
    std::int64_t absoluteFrameBase_ = 0;
    // F. The last finish().
    std::vector<TokenTiming> lastFinishTokenTimings_;
    std::optional<std::string> firstDetectedLanguage_;
    // G. Encoder state: the caches, or the encoder's own state; the mel frames carried over.
    platform::coreml::MLMultiArrayPtr cacheChannel_;
    platform::coreml::MLMultiArrayPtr cacheTime_;
    platform::coreml::MLMultiArrayPtr cacheLen_;
    std::shared_ptr<platform::coreml::MLState> encoderState_;
    platform::coreml::MLMultiArrayPtr melCache_;
    // H. Prefetch.
    platform::coreml::MLMultiArrayPtr prefetchedMel_;
    // C. Prediction options, one per model.
    std::optional<platform::coreml::MLPredictionOptions> encoderPredictionOptions_;
    std::optional<platform::coreml::MLPredictionOptions> decoderPredictionOptions_;
    std::optional<platform::coreml::MLPredictionOptions> jointPredictionOptions_;
    std::optional<platform::coreml::MLPredictionOptions> decoderJointPredictionOptions_;
    std::optional<platform::coreml::MLPredictionOptions> decoderJointArgmaxPredictionOptions_;
    std::optional<platform::coreml::MLPredictionOptions> decoderJointNoEncProjPredictionOptions_;
    std::optional<platform::coreml::MLPredictionOptions> jointNoEncProjBatchedPredictionOptions_;
    // I. Reusable inputs of the decode loops.
    platform::coreml::MLMultiArrayPtr encoderStepBuf_;
    platform::coreml::MLMultiArrayPtr encoderProjStepBuf_;
    platform::coreml::MLMultiArrayPtr encProjReusable_;
    platform::coreml::MLMultiArrayPtr encProjBatchReusable_;
    platform::coreml::MLMultiArrayPtr tokenInputBuf_;
    platform::coreml::MLMultiArrayPtr tokenLenBuf_;
    platform::coreml::MLMultiArrayPtr prefetchedEncoded_;
    platform::coreml::MLMultiArrayPtr prefetchedEncoderProj_;
    platform::coreml::MLMultiArrayPtr prefetchedCacheChannel_;
    platform::coreml::MLMultiArrayPtr prefetchedCacheTime_;
    platform::coreml::MLMultiArrayPtr prefetchedCacheLen_;
    // N. Run counters.
    std::uint64_t prepNanos_ = 0;
    std::uint64_t encNanos_ = 0;
    std::uint64_t decNanos_ = 0;
    std::int64_t chunkCount_ = 0;
    std::int64_t vadSkipCount_ = 0;
    std::int64_t speculativeWindowsTotal_ = 0;
    std::int64_t speculativeWindowsAllBlank_ = 0;
    std::int64_t speculativeWindowsHitNonBlank_ = 0;
    // M. Energy skip and blank-span rescue.
    std::int64_t vadConsecutiveLowChunks_ = 0;
    std::int64_t rescueFrameCursor_ = 0;
    bool rescueSpanOpen_ = false;
    std::int64_t rescueSpanStartFrame_ = 0;
    std::int64_t rescueSpanLastSpeechFrame_ = 0;
    std::int64_t rescueSpanSpeechWindows_ = 0;
    std::int64_t rescueSpanPreRollFrames_ = 0;
    std::int64_t rescueSilentWindowRun_ = 0;
    std::vector<float> rescueSpanAudio_;
    bool rescueSpanOverflowed_ = false;
    std::vector<float> rescuePreRollTail_;
    bool inBlankRescue_ = false;
    std::int64_t detectedBlankSpanCount_ = 0;
    std::int64_t blankRescueCount_ = 0;
    // J. Prediction network.
    platform::coreml::MLMultiArrayPtr hState_;
    platform::coreml::MLMultiArrayPtr cState_;
    std::int32_t lastToken_ = 0;
    // K. Language and prompt.
    std::int32_t currentPromptId_ = 0;
    std::optional<std::string> currentLanguageCode_;
    bool useForcedPrefix_ = false;
    Callback partialCallback_;
    std::int64_t processedChunks_ = 0;
    std::int64_t lastFinishTokenCount_ = 0;
    std::optional<std::string> lastFinishDetectedLanguage_;
    std::int64_t lastFinishProcessedChunks_ = 0;
    // O. How models are loaded.
    platform::coreml::MLModelConfiguration mlConfiguration_;

    // P. The thread the next chunk is encoded on ahead of time, for the recognizer's life; no
    // task of it outlives the chunk that handed it over.
    detail::WorkerThread prefetchWorker_;

    mutable std::mutex mutex_;
};

}  // namespace aurivox

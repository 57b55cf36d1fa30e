/*
 * Builds a multilingual streaming recognizer from a generated model folder and lets tests run and
 * inspect its private steps one by one. The probe fills the recognizer's fields directly, and the
 * fixture uses it to hand out ready recognizers that also record the chunks they decode. Probe
 * calls that change the recognizer hold its mutex, while most of the plain field readers do not,
 * so read between calls rather than during one. Install models before running a decoding step,
 * since several steps dereference the tokenizer or use the models without a check here. The folder
 * and chunk helpers supply altered model sets and audio cut to the chunk size.
 */
#pragma once

#include <filesystem>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "StreamingTestSupport.h"
#include "aurivox/asr/parakeet/streaming/nemotron/StreamingNemotronMultilingualAsrManager.h"
#include "platform/coreml/MLModel.h"
#include "support/TempDir.h"

namespace aurivox {

// The tests' hands on the multilingual recognizer: its models put in from a generated folder
// (the model loader's part), and its fields read and set.
struct StreamingNemotronMultilingualAsrManagerProbe {
    using Manager = StreamingNemotronMultilingualAsrManager;

    // With only a folder given, both decode paths are installed: the fused model and the separate
    // decoder and joint. Clear `fused` or `bare` to leave one path. `fusedBundle` counts only
    // while `fused` is true.
    struct Models {
        std::filesystem::path folder{};
        std::filesystem::path encoder{};      // empty: the folder's encoder.mlmodelc
        bool fused = true;                    // decoder_joint
        bool bare = true;                     // decoder and joint
        std::optional<std::filesystem::path> fusedBundle{};  // in place of the folder's decoder_joint
        bool stepBuffers = false;             // the reusable encoder-step and token arrays
    };

    // The folder's metadata, front ends, the chosen models and tokenizer, then fresh state.
    static void install(Manager& m, const Models& models) {
        namespace fs = std::filesystem;
        using platform::coreml::MLModel;
        // Held until the state is reset, so a call that takes the same mutex cannot meet a
        // half-filled recognizer.
        const std::lock_guard lock(m.mutex_);
        // Read first, because the band counts, language tags, prompt id and step-buffer sizes
        // below all come from it.
        m.config_ = NemotronMultilingualStreamingConfig(models.folder / "metadata.json");
        m.melExtractor_ = NemotronMelExtractor::standard(static_cast<int>(m.config_.melFeatures));
        // A separate object with the same band count, so breakPrefetchFrontEnd can spoil this one
        // and leave the ordinary front end working.
        m.prefetchMelExtractor_ = NemotronMelExtractor::standard(static_cast<int>(m.config_.melFeatures));
        m.encoder_ = MLModel::load(models.encoder.empty() ? models.folder / "encoder.mlmodelc" : models.encoder);
        // A model that is not asked for leaves its field as it was instead of clearing it. Use a
        // new recognizer, or dropModels, when a path has to be absent.
        if (models.bare) {
            m.decoder_ = MLModel::load(models.folder / "decoder.mlmodelc");
            m.joint_ = MLModel::load(models.folder / "joint.mlmodelc");
        }
        if (models.fused) m.decoderJoint_ = MLModel::load(models.fusedBundle.value_or(models.folder / "decoder_joint.mlmodelc"));
        m.tokenizer_ = std::make_shared<const NemotronMultilingualTokenizer>(models.folder / "tokenizer.json",
                                                                            m.config_.langTagTokenIds);
        m.modelDirectory_ = models.folder;
        m.currentPromptId_ = static_cast<std::int32_t>(m.config_.defaultPromptId);
        // Three of the four step arrays are made here. The projection array is not, so these alone
        // do not turn Loaded::stepBuffers true; setStepBuffers goes through the recognizer's own
        // makeStepBuffers instead.
        if (models.stepBuffers) {
            using platform::coreml::MLMultiArray;
            using platform::coreml::MLMultiArrayDataType;
            m.encoderStepBuf_ = MLMultiArray::make({1, m.config_.encoderDim, 1}, MLMultiArrayDataType::float32);
            m.tokenInputBuf_ = MLMultiArray::make({1, 1}, MLMultiArrayDataType::int32);
            m.tokenLenBuf_ = MLMultiArray::make({1}, MLMultiArrayDataType::int32);
            // The token array is {1, 1}, one token per step, so its length is the constant 1 and
            // is written just once.
            m.tokenLenBuf_->setValue(0, 1);
        }
        // Comes last so that the fresh state is made with this folder's configuration and models
        // already in place.
        m.resetStates();
    }

    // The call is virtual, so a ChunkRecordingRecognizer records it too. Passing nullopt means
    // that no following chunk is known; processChunkWithNext is the way to supply one.
    static void processChunk(Manager& m, const std::vector<float>& chunk) {
        const std::lock_guard lock(m.mutex_);
        m.processChunk(chunk, std::nullopt);
    }
    // Only the recognizer's own reference is let go. A model pointer taken earlier through
    // loadedModels stays valid.
    static void dropModels(Manager& m, bool fused, bool decoder, bool joint) {
        const std::lock_guard lock(m.mutex_);
        if (fused) m.decoderJoint_.reset();
        if (decoder) m.decoder_.reset();
        if (joint) m.joint_.reset();
    }
    // The cached text and detected language are cleared with the ids, or a later read could return
    // results of the earlier tokens. Token timings stay as they were; use setStream to replace
    // those as well.
    static void setAccumulated(Manager& m, std::vector<int> ids) {
        const std::lock_guard lock(m.mutex_);
        m.accumulatedTokenIds_ = std::move(ids);
        m.transcript_.clear();
        m.firstDetectedLanguage_.reset();
    }
    // The bias is derived from the terms, so it has to be rebuilt after they change; otherwise the
    // old terms would go on steering the choice of tokens.
    static void setVocabularyTerms(Manager& m, std::vector<CustomVocabularyTerm> terms) {
        const std::lock_guard lock(m.mutex_);
        m.vocabularyTerms_ = std::move(terms);
        m.rebuildVocabularyBias();
    }

    // The loader's pieces.
    static std::filesystem::path locate(const Manager& m, const std::filesystem::path& folder, const std::string& compiled,
                                        const std::string& uncompiled) {
        return m.locateModelBundle(folder, compiled, uncompiled).path;
    }
    // A warm-up with the prediction network's state let go first when `withoutState`.
    static void warmUp(Manager& m, bool withoutState) {
        const std::lock_guard lock(m.mutex_);
        if (withoutState) m.hState_.reset();
        m.warmupModels();
    }
    struct Loaded {
        std::shared_ptr<platform::coreml::MLModel> encoder, decoder, joint, decoderJoint, decoderJointArgmax,
            decoderJointNoEncProj, jointNoEncProjBatched;
        std::int64_t batchedK = 0;
        bool encoderOptions = false, stepBuffers = false;
    };
    // The values are matched to Loaded by position. Several neighbours share one type, so a field
    // moved in only one of the two places would still compile and report the wrong model.
    // `stepBuffers` is true only when all four arrays exist.
    static Loaded loadedModels(const Manager& m) {
        const std::lock_guard lock(m.mutex_);
        return {m.encoder_, m.decoder_, m.joint_, m.decoderJoint_, m.decoderJointArgmax_, m.decoderJointNoEncProj_,
                m.jointNoEncProjBatched_, m.jointNoEncProjBatchedK_, m.encoderPredictionOptions_.has_value(),
                m.encoderStepBuf_ && m.encoderProjStepBuf_ && m.tokenInputBuf_ && m.tokenLenBuf_};
    }

    static std::size_t audioBufferSize(const Manager& m) { return m.audioBuffer_.size(); }
    static std::size_t audioBufferOffset(const Manager& m) { return m.audioBufferOffset_; }
    // Returns a copy, so a test can keep it and compare it with the buffer after further audio.
    static std::vector<float> audioBuffer(const Manager& m) { return m.audioBuffer_; }
    static std::int32_t lastToken(const Manager& m) { return m.lastToken_; }
    // A reference to the recognizer's own pointer, like the cache readers below: once the field is
    // replaced, it shows the new array. Copy the pointer to keep hold of the earlier one.
    static const platform::coreml::MLMultiArrayPtr& hState(const Manager& m) { return m.hState_; }
    static const platform::coreml::MLMultiArrayPtr& cacheLen(const Manager& m) { return m.cacheLen_; }
    static const platform::coreml::MLMultiArrayPtr& cacheChannel(const Manager& m) { return m.cacheChannel_; }
    static const platform::coreml::MLMultiArrayPtr& melCache(const Manager& m) { return m.melCache_; }
    static bool hasEncoderState(const Manager& m) { return m.encoderState_ != nullptr; }
    static std::int64_t rescueFrameCursor(const Manager& m) { return m.rescueFrameCursor_; }
    static std::int64_t processedChunks(const Manager& m) { return m.processedChunks_; }
    static std::int64_t absoluteFrameBase(const Manager& m) { return m.absoluteFrameBase_; }
    static std::optional<std::string> currentLanguageCode(const Manager& m) { return m.currentLanguageCode_; }
    static std::vector<TokenTiming> lastFinishTokenTimings(const Manager& m) { return m.lastFinishTokenTimings_; }
    static std::vector<int> accumulatedTokenIds(const Manager& m) { return m.accumulatedTokenIds_; }
    static bool hasTokenizer(const Manager& m) { return m.tokenizer_ != nullptr; }
    static bool hasFused(const Manager& m) { return m.decoderJoint_ != nullptr; }
    static bool hasVocabularyBias(const Manager& m) { return m.vocabularyBias_.has_value(); }

    // The decoding pieces.
    static void putModel(Manager& m, const std::string& field, const std::filesystem::path& bundle) {
        const std::lock_guard lock(m.mutex_);
        // An empty path clears the named field. The name must be one of those compared below, as
        // any other changes nothing.
        auto model = bundle.empty() ? nullptr : platform::coreml::MLModel::load(bundle);
        if (field == "decoderJoint") m.decoderJoint_ = model;
        else if (field == "decoderJointArgmax") m.decoderJointArgmax_ = model;
        else if (field == "decoderJointNoEncProj") m.decoderJointNoEncProj_ = model;
        else if (field == "decoder") m.decoder_ = model;
        else if (field == "joint") m.joint_ = model;
        else if (field == "encoder") m.encoder_ = model;
        else if (field == "jointNoEncProjBatched") {
            m.jointNoEncProjBatched_ = model;
            // The window length has to go with the model, so both change together. It is read from
            // the model, with 8 when the model does not tell it or has just been cleared.
            m.jointNoEncProjBatchedK_ = model ? Manager::batchedFramesPerCall(*model).value_or(8) : 8;
        }
    }
    // The speculative decode on its own, on the recognizer's decoder state (written back).
    static std::vector<int> runSpeculative(Manager& m, const platform::coreml::MLMultiArray& encoded,
                                           const platform::coreml::MLMultiArray& encoderProj, std::int64_t frames) {
        const std::lock_guard lock(m.mutex_);
        // The decode advances this working copy of the decoder state and last token, not the
        // recognizer's fields.
        Manager::WorkingState state{m.hState_, m.cState_, m.lastToken_};
        std::vector<int> tokens;
        m.runSpeculativeBlankDecodeV2(encoded, encoderProj, frames, m.decoder_, m.jointNoEncProjBatched_, state, tokens,
                                      *m.tokenizer_);
        // Reached only when the decode returns. After an exception the recognizer's fields still
        // hold the pointers and token they had before.
        m.hState_ = state.h, m.cState_ = state.c, m.lastToken_ = state.token;
        return tokens;
    }
    // Keeping the returned pointer and comparing it after another decode shows whether the same
    // array was used again.
    static platform::coreml::MLMultiArrayPtr windowBuffer(const Manager& m) { return m.encProjBatchReusable_; }

    // Blank-span rescue.
    struct Span {
        // Audio and pre-roll are held as sample counts, so two spans compare equal when their
        // lengths match, whatever the samples are.
        bool open = false, overflowed = false;
        std::int64_t start = 0, lastSpeech = 0, speechWindows = 0, preRollFrames = 0, silentRun = 0;
        std::size_t audio = 0, preRollTail = 0;
        bool operator==(const Span&) const = default;
    };
    // Filled by position in the order Span declares its fields: two flags, five frame or window
    // counts, then two sizes. Keep both lists in step.
    static Span span(const Manager& m) {
        return {m.rescueSpanOpen_,          m.rescueSpanOverflowed_,    m.rescueSpanStartFrame_,
                m.rescueSpanLastSpeechFrame_, m.rescueSpanSpeechWindows_, m.rescueSpanPreRollFrames_,
                m.rescueSilentWindowRun_,   m.rescueSpanAudio_.size(),  m.rescuePreRollTail_.size()};
    }
    // Feeds one chunk to the span tracking alone, without encoding or decoding it, with the start
    // frame chosen by the caller.
    static void updateRescueSpans(Manager& m, const std::vector<float>& chunk, std::int64_t startFrame) {
        const std::lock_guard lock(m.mutex_);
        m.updateRescueSpans(chunk, startFrame);
    }
    static void rescueDecode(Manager& m, const std::vector<float>& span, std::int64_t start, std::int64_t end) {
        const std::lock_guard lock(m.mutex_);
        m.rescueDecode(span, start, end);
    }
    // Replaces ids and timings together so that they describe the same tokens, and drops the text
    // cached for the old ones. Unlike setAccumulated, it leaves the detected language alone.
    static void setStream(Manager& m, std::vector<int> ids, std::vector<TokenTiming> timings) {
        const std::lock_guard lock(m.mutex_);
        m.accumulatedTokenIds_ = std::move(ids);
        m.transcript_.clear();
        m.accumulatedTokenTimings_ = std::move(timings);
    }
    static bool inBlankRescue(const Manager& m) { return m.inBlankRescue_; }

    // Vocabulary bias.
    static std::int64_t selectToken(Manager& m, const platform::coreml::MLMultiArray& logits) {
        const std::lock_guard lock(m.mutex_);
        return m.selectToken(logits);
    }
    static bool prefersLogits(const Manager& m) { return m.vocabularyBiasPrefersLogits(); }
    static std::int64_t batchedK(const Manager& m) { return m.jointNoEncProjBatchedK_; }
    // Sets the bias directly and leaves the stored terms untouched, so a later
    // rebuildVocabularyBias works from those terms again.
    static void setVocabularyBias(Manager& m, bool on) {
        const std::lock_guard lock(m.mutex_);
        if (on) m.vocabularyBias_ = NemotronVocabularyBias();  // no terms: no candidates
        else m.vocabularyBias_.reset();
    }
    static void processChunkWithNext(Manager& m, const std::vector<float>& chunk,
                                     const std::optional<std::vector<float>>& next) {
        const std::lock_guard lock(m.mutex_);
        m.processChunk(chunk, next);
    }
    static void setFrameBase(Manager& m, std::int64_t base) {
        const std::lock_guard lock(m.mutex_);
        m.absoluteFrameBase_ = base;
    }
    static void appendTokenTiming(Manager& m, std::int64_t token, std::int64_t frame) {
        const std::lock_guard lock(m.mutex_);
        m.appendTokenTiming(token, frame, *m.tokenizer_);
    }
    // A second front end of another band count: every prefetch then fails.
    static void breakPrefetchFrontEnd(Manager& m) {
        const std::lock_guard lock(m.mutex_);
        // Halves the configured band count: 128 bands would give 64. Only the prefetch front end
        // is replaced, so chunks handled by the ordinary one keep the right shape.
        m.prefetchMelExtractor_ = NemotronMelExtractor::standard(static_cast<int>(m.config_.melFeatures) / 2);
    }
    // Turning the buffers off drops all four arrays at once, so loadedModels then reports
    // `stepBuffers` as false.
    static void setStepBuffers(Manager& m, bool on) {
        const std::lock_guard lock(m.mutex_);
        if (on) m.makeStepBuffers();
        else m.encoderStepBuf_.reset(), m.encoderProjStepBuf_.reset(), m.tokenInputBuf_.reset(), m.tokenLenBuf_.reset();
    }
    static std::int64_t vadConsecutiveLowChunks(const Manager& m) { return m.vadConsecutiveLowChunks_; }
    static bool holdsPrefetch(const Manager& m) { return m.prefetchedEncoded_ != nullptr; }
    static const platform::coreml::MLMultiArrayPtr& cacheTime(const Manager& m) { return m.cacheTime_; }
    static std::int32_t lastTokenValue(const Manager& m) { return m.lastToken_; }
    static const platform::coreml::MLMultiArrayPtr& cState(const Manager& m) { return m.cState_; }

    // The environment is passed in, so a test can choose the variables without touching those of
    // the process.
    static float readThreshold(const platform::foundation::Environment& e) { return Manager::readVadRmsThreshold(e); }
    static std::int64_t readHangover(const platform::foundation::Environment& e) {
        return Manager::readVadHangoverChunks(e);
    }
    static float threshold() { return Manager::vadRmsThreshold(); }

    // The chunk buffers.
    using Array = platform::coreml::MLMultiArray;
    using ArrayPtr = platform::coreml::MLMultiArrayPtr;
    // Static like extractPure, so neither needs a recognizer: the sizes come from the caller, not
    // from a loaded configuration.
    static ArrayPtr prependPure(const Array* cache, const Array& chunk, std::int64_t total, std::int64_t bands,
                                std::int64_t pre) {
        return Manager::prependMelCachePure(cache, chunk, total, bands, pre);
    }
    static ArrayPtr extractPure(const Array& chunk, std::int64_t bands, std::int64_t pre) {
        return Manager::extractMelCachePure(chunk, bands, pre);
    }
    // The fill calls write step `t` into an array the caller provides, while the extract calls
    // return an array for that step. The pairs let a test compare the two ways.
    static void fillEncoderStep(const Manager& m, Array& into, const Array& from, std::int64_t t) {
        m.fillEncoderStep(into, from, t);
    }
    static ArrayPtr extractEncoderStep(const Manager& m, const Array& from, std::int64_t t) {
        return m.extractEncoderStep(from, t);
    }
    static void fillEncoderProjStep(const Manager& m, Array& into, const Array& from, std::int64_t t) {
        m.fillEncoderProjStep(into, from, t);
    }
    static ArrayPtr extractEncoderProjStep(const Manager& m, const Array& from, std::int64_t t) {
        return m.extractEncoderProjStep(from, t);
    }
    static ArrayPtr sliceDecoderOutput(const Manager& m, const Array& output) { return m.sliceDecoderOutput(output); }

    // Every field against its value in a new recognizer.
    static void expectInitialFields(const Manager& m);
};

}  // namespace aurivox

namespace aurivox::testing {

// At 16 kHz a millisecond is 16 samples, and 1120 × 16 = 17920.
inline constexpr std::int64_t multilingualChunk = 17920;  // 1120 ms
// These ids have to agree with the tokenizer of the generated set; change them together.
inline constexpr int germanTag = 700;                      // "<de>"
inline constexpr int englishTag = 750;                     // "<en>"
inline constexpr int frenchTag = 450;                      // "<fr>"

inline std::filesystem::path multilingualSet() { return streamingModels("multilingual/latin_1120ms"); }
inline std::filesystem::path multilingualVariant(const std::string& name) {
    return streamingModels("multilingual/variants/" + name + ".mlmodelc");
}

// A copy of the generated set at `at` with the parts of `add` (file name in the folder to part
// name) put in and the entries of `remove` taken out.
inline std::filesystem::path multilingualFolder(const std::filesystem::path& at,
                                                const std::map<std::string, std::string>& add = {},
                                                const std::vector<std::string>& remove = {}) {
    std::map<std::string, std::filesystem::path> parts;
    for (const auto& [name, part] : add) parts[name] = multilingualVariant(part);
    assembleFolder(multilingualSet(), at, parts);
    // Removal comes after assembly, so an entry named in both `add` and `remove` ends up absent.
    // Files and whole bundles are both taken out, and a name that does not exist is no error.
    for (const auto& name : remove) std::filesystem::remove_all(at / name);
    return at;
}

// The whole chunks of `audio` in order.
inline std::vector<std::vector<float>> chunksOf(const std::vector<float>& audio) {
    std::vector<std::vector<float>> chunks;
    // A tail shorter than a chunk is left out: 40000 samples give two chunks, 35840 samples, and
    // the last 4160 are dropped. Shorter audio than one chunk gives none.
    for (std::size_t at = 0; at + multilingualChunk <= audio.size(); at += multilingualChunk)
        chunks.emplace_back(audio.begin() + static_cast<std::ptrdiff_t>(at),
                            audio.begin() + static_cast<std::ptrdiff_t>(at + multilingualChunk));
    return chunks;
}

// A multilingual recognizer that records every chunk handed to the per-chunk decoding.
class ChunkRecordingRecognizer : public StreamingNemotronMultilingualAsrManager {
public:
    struct Call {
        std::vector<float> chunk;
        std::optional<std::vector<float>> next;
    };
    std::vector<Call> calls;

protected:
    void processChunk(std::span<const float> chunk, const std::optional<std::vector<float>>& next) override {
        // Recorded before decoding, so a chunk whose decoding throws is still listed. The samples
        // are copied because the span only borrows them from the caller.
        calls.push_back({std::vector<float>(chunk.begin(), chunk.end()), next});
        StreamingNemotronMultilingualAsrManager::processChunk(chunk, next);
    }
};

class MultilingualTest : public ::testing::Test {
protected:
    using Probe = StreamingNemotronMultilingualAsrManagerProbe;

    // A recognizer holding the generated set (both decode paths unless told otherwise).
    std::unique_ptr<ChunkRecordingRecognizer> loaded(Probe::Models models = {}) {
        // An empty folder stands for the generated set, so a test can change a flag alone and
        // still get a complete recognizer.
        if (models.folder.empty()) models.folder = multilingualSet();
        auto recognizer = std::make_unique<ChunkRecordingRecognizer>();
        Probe::install(*recognizer, models);
        return recognizer;
    }
    std::vector<float> tones(const std::vector<ToneSegment>& pieces) { return toneAudio(temp.path(), pieces); }
    static std::vector<float> silence(std::size_t count) { return std::vector<float>(count, 0.0f); }
    // Keeps order and duplicates, so the result can be compared directly with accumulatedTokenIds.
    static std::vector<int> ids(const std::vector<TokenTiming>& timings) {
        std::vector<int> result;
        for (const auto& timing : timings) result.push_back(timing.tokenId);
        return result;
    }

    mirelo::testing::TempDir temp;
};

}  // namespace aurivox::testing

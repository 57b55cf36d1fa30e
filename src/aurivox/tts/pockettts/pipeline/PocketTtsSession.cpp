/*
 * Turns queued text into audio frames on one detached thread per session. Each text is trimmed,
 * cut into chunks, and conditioned chunk by chunk on top of the voice's state; a model then
 * produces one latent per step, and the Mimi decoder turns it into samples for the frame stream.
 * Two routes lead there: separate models with an explicit KV cache, or a stateful engine, chosen
 * by which constructor was used. The core joins the session handle, which writes text and requests
 * the end, to the thread, which does the generating. Nothing is generated until start() has been
 * called.
 */
#include "aurivox/tts/pockettts/pipeline/PocketTtsSession.h"

#include <algorithm>
#include <condition_variable>
#include <exception>
#include <mutex>
#include <stop_token>
#include <thread>
#include <utility>
#include <vector>

#include "aurivox/shared/AppLogger.h"
#include "aurivox/tts/pockettts/PocketTTSError.h"
#include "aurivox/tts/pockettts/PocketTtsConstants.h"
#include "aurivox/tts/pockettts/pipeline/PocketTtsStateEngine.h"
#include "aurivox/tts/pockettts/pipeline/PocketTtsSynthesizer.h"
#include "aurivox/tts/pockettts/pipeline/PocketTtsSynthesizerConditioning.h"
#include "aurivox/tts/pockettts/pipeline/PocketTtsSynthesizerFlow.h"
#include "aurivox/tts/pockettts/pipeline/PocketTtsSynthesizerKVCache.h"
#include "aurivox/tts/pockettts/pipeline/PocketTtsSynthesizerMimi.h"
#include "aurivox/tts/pockettts/pipeline/SeededRNG.h"
#include "aurivox/tts/pockettts/pipeline/detail/PocketTtsCacheExchange.h"
#include "aurivox/tts/pockettts/pipeline/detail/PocketTtsChunkSteps.h"
#include "platform/foundation/CountText.h"
#include "platform/foundation/Text.h"

namespace aurivox {

namespace {

using PocketTtsSynthesizer::AudioFrame;
using PocketTtsSynthesizer::TextChunk;
using platform::coreml::MLMultiArrayPtr;
using TextStream = AsyncStream<std::string>;

// Floats in one embedding row, used both to flatten text rows and to measure the voice prompt.
constexpr auto pocketTtsSessionWidth = static_cast<std::size_t>(PocketTtsConstants::embeddingDim);

const AppLogger& sessionLogger() {
    static const AppLogger logger("PocketTtsSession");
    return logger;
}

std::string inQuotes(std::string_view text) {
    std::string out = "'";
    out += text;
    out += "'";
    return out;
}

// The index is zero-based and restarts with each text: index 2 on the stateful route gives
// "Session chunk 2 (state)".
std::string chunkLabel(int chunkIndex, bool stateful) {
    std::string label = "Session chunk ";
    label += std::to_string(chunkIndex);
    if (stateful) label += " (state)";
    return label;
}

// Takes the first pocketTtsSessionWidth floats of each row, so 3 rows give 3 times that width. A
// row must hold at least that many, since its length is not checked here; anything beyond is left
// out.
std::vector<float> laidEndToEnd(const std::vector<std::vector<float>>& rows) {
    std::vector<float> flat;
    flat.reserve(rows.size() * pocketTtsSessionWidth);
    for (const auto& row : rows) flat.insert(flat.end(), row.begin(), row.begin() + static_cast<std::ptrdiff_t>(pocketTtsSessionWidth));
    return flat;
}

}  // namespace

// Everything the generation thread works with. The session's handle and the generation thread
// share it; the thread's reference keeps it alive until the loop has ended.
struct PocketTtsSession::Core {
    // `stream` receives the consumer end of the frames, which the core must not hold: the
    // consumer dropping it is what ends generation.
    Core(Common shared, std::int64_t voicePosition, std::shared_ptr<FrameStream>& stream)
        : common(std::move(shared)),
          voiceCachePosition(voicePosition),
          maxTokensPerChunk(PocketTtsSynthesizer::effectiveMaxTokensPerChunk(common.maxTokensPerChunk, voicePosition)),
          rng(common.seed),
          text(TextStream::make()),
          frames(takeConsumer(FrameStream::make(), stream)) {}

    // One make() call yields both ends of the stream, and the member initialiser has room for only
    // one of them. The helper passes the consumer end out through the reference and returns the
    // producer end for `frames`.
    static FrameStream::Continuation takeConsumer(std::pair<std::shared_ptr<FrameStream>, FrameStream::Continuation> made,
                                                  std::shared_ptr<FrameStream>& consumer) {
        consumer = std::move(made.first);
        return std::move(made.second);
    }

    Common common;
    // Set by the constructor that takes CacheModels; the two fields below are set by the other
    // one. The fields are filled after the core is built but before start() can launch the thread,
    // so the thread reads them without a lock.
    std::optional<CacheModels> cache;
    std::optional<PocketTtsStateModels> stateModels;
    std::optional<PocketTtsVoiceData> stateVoiceData;
    const std::int64_t voiceCachePosition;
    const std::int64_t maxTokensPerChunk;

    // Touched only by the generation thread: the noise generator and the decoder state run on
    // across chunks and utterances; the stateful engine and voice snapshot are made once.
    SeededRNG rng;
    std::unique_ptr<PocketTtsStateEngine> stateEngine;
    std::optional<PocketTtsStateEngine::Fp16Snapshot> stateVoiceSnapshot;

    // The first half is the reading end, used by the generation loop; the second is the writing
    // end, used by the session handle.
    std::pair<std::shared_ptr<TextStream>, TextStream::Continuation> text;
    FrameStream::Continuation frames;
    std::stop_source stop;

    // Guards only `started` and `ended`; `loopEnded` signals the change of `ended`.
    std::mutex mutex;
    std::condition_variable loopEnded;
    bool started = false;
    bool ended = false;

    // Stops generation at the next step boundary and closes the input; never waits.
    void requestEnd() {
        stop.request_stop();
        text.second.finish();
    }

    void generateLoop();
    void generateChunk(const TextChunk& chunk, int chunkIndex, int chunkCount, int utterance);
    void generateChunkStateful(const TextChunk& chunk, int chunkIndex, int chunkCount, int utterance);
    PocketTtsStateEngine& engine();
    const PocketTtsStateEngine::Fp16Snapshot& voiceSnapshot(PocketTtsStateEngine& engine);
    void emit(std::vector<float> latent, std::int64_t step, int chunkIndex, int chunkCount, int utterance);
    // The chunk's text normalised, logged as "Session chunk <i>[ (state)]: '<text>'".
    PocketTtsSynthesizer::NormalizedText normalizedChunk(const TextChunk& chunk, int chunkIndex, bool stateful) const;
};

// Takes one text at a time until the input closes or a stop is requested. An exception from any
// chunk ends the whole loop, not just that chunk, and reaches the frame consumer through finish();
// after a normal end or a stop, `failure` is null.
void PocketTtsSession::Core::generateLoop() {
    const std::stop_token token = stop.get_token();
    std::exception_ptr failure;
    try {
        int utterance = 0;
        while (!token.stop_requested()) {
            auto piece = text.first->next(token);
            // The stop is tested again because it may have been requested while next() was
            // waiting; a text that arrives together with it is dropped.
            if (!piece || token.stop_requested()) break;
            const std::string trimmed = platform::foundation::Text::trimmed(*piece);
            // Blank text is passed over before the counter moves, so it uses up no utterance
            // number.
            if (trimmed.empty()) continue;

            // The preferred size is capped by the hard limit: with a limit of 40 and a preference
            // of 50, both arguments would be 40.
            const auto chunks = PocketTtsSynthesizer::chunkTextWithMetadata(
                trimmed, common.constants.tokenizer, maxTokensPerChunk,
                std::min<std::int64_t>(maxTokensPerChunk, PocketTtsConstants::preferredTokensPerChunk),
                voiceCachePosition, common.language);
            {
                std::string line = "Session enqueued ";
                line += inQuotes(trimmed);
                line += ", ";
                line += platform::foundation::countText(static_cast<std::int64_t>(chunks.size()), "chunk", "chunks");
                sessionLogger().info(line);
            }
            const int count = static_cast<int>(chunks.size());
            for (int i = 0; i < count && !token.stop_requested(); ++i) {
                // `stateModels` is filled only by the constructor for the stateful route, so one
                // session stays on one route throughout.
                if (stateModels) {
                    generateChunkStateful(chunks[static_cast<std::size_t>(i)], i, count, utterance);
                } else {
                    generateChunk(chunks[static_cast<std::size_t>(i)], i, count, utterance);
                }
            }
            // Advances for each text that was not blank, even if it was cut into no chunks, so a
            // consumer may see gaps in the utterance numbers.
            ++utterance;
        }
    } catch (...) {
        failure = std::current_exception();
    }
    // Handed over once its catch has ended, so this thread does not touch the exception after.
    frames.finish(std::move(failure));
}

void PocketTtsSession::Core::emit(std::vector<float> latent, std::int64_t step, int chunkIndex, int chunkCount,
                                  int utterance) {
    // `common.mimiState` is the same object for every frame of the session, so frames have to be
    // decoded in the order they were generated.
    std::vector<float> samples =
        PocketTtsSynthesizer::runMimiDecoder(latent, common.mimiState, *common.mimiModel, common.mimiKeys);
    frames.yield(AudioFrame{std::move(samples), static_cast<int>(step), chunkIndex, chunkCount, utterance});
}

PocketTtsSynthesizer::NormalizedText PocketTtsSession::Core::normalizedChunk(const TextChunk& chunk, int chunkIndex,
                                                                           bool stateful) const {
    // The result also carries framesAfterEos, which both chunk generators hand to runChunkSteps.
    auto normalized = PocketTtsSynthesizer::normalizeText(chunk.text, chunk.isMidSentence, common.language);
    std::string line = chunkLabel(chunkIndex, stateful);
    line += ": ";
    line += inQuotes(normalized.text);
    sessionLogger().info(line);
    return normalized;
}

// Conditions a copy of the voice cache on the text, then steps with two callbacks. The first runs
// the transformer and returns the end-of-speech logit; the second decodes that step's output into
// a latent, feeds it back as the next input and emits it. `transformerOut` carries the result
// between them, so the second needs the first to have run.
void PocketTtsSession::Core::generateChunk(const TextChunk& chunk, int chunkIndex, int chunkCount, int utterance) {
    namespace synth = PocketTtsSynthesizer;
    // These three models are dereferenced below. The prefill model is not tested because the
    // conditioning model stands in for it when it is null.
    if (!cache || !cache->condModel || !cache->stepModel || !cache->flowModel)
        throw PocketTTSError::processingFailed("PocketTTS session misconfigured: IO models missing");
    const CacheModels& models = *cache;

    const auto normalized = normalizedChunk(chunk, chunkIndex, false);
    const auto embeddings = synth::detail::embedNormalizedText(normalized.text, common.constants);

    // A copy of the voice's cache: the snapshot itself is never written.
    synth::KVCacheState kv = synth::cloneKVCacheState(models.voiceKVSnapshot);
    const auto& prefillModel = models.condPrefillModel ? *models.condPrefillModel : *models.condModel;
    synth::detail::conditionText(embeddings, kv, *models.condModel, models.condLayerKeys, prefillModel,
                                 models.condPrefillLayerKeys, models.useCondPrefill);
    // Read after conditioning, when the cache position already includes the text and not just the
    // voice. The chunk's original text is passed, not the normalised one.
    const auto budget = synth::detail::ChunkBudget::of(synth::kvCachePosition(kv), chunk.text);

    // Input of the first step only: the start embedding when the step model has value-cache keys,
    // else a NaN sequence. Each later step gets the previous latent.
    MLMultiArrayPtr sequence = models.flowlmLayerKeys.vCacheKeys
                                   ? synth::createSequenceFromLatent(common.constants.bosEmbedding)
                                   : synth::createNaNSequence();
    MLMultiArrayPtr transformerOut;
    synth::detail::runChunkSteps(
        budget, normalized.framesAfterEos, stop.get_token(), sessionLogger(), chunkLabel(chunkIndex, false),
        [&](std::int64_t) {
            auto output = synth::runFlowLMStep(sequence, common.bosEmb, kv, *models.stepModel, models.flowlmLayerKeys);
            transformerOut = std::move(output.transformerOut);
            return output.eosLogit;
        },
        [&](std::int64_t step) {
            // The generator keeps its advance only when the decode succeeded.
            SeededRNG advanced = rng;
            std::vector<float> latent =
                synth::flowDecode(*transformerOut, common.temperature, *models.flowModel, advanced);
            rng = advanced;
            // Has to precede emit(), which takes the latent by move.
            sequence = synth::createSequenceFromLatent(latent);
            emit(std::move(latent), step, chunkIndex, chunkCount, utterance);
        });
}

// Built when the first stateful chunk asks for it and then reused. Only the generation thread
// calls this, so it takes no lock.
PocketTtsStateEngine& PocketTtsSession::Core::engine() {
    if (stateEngine) return *stateEngine;
    if (!stateModels) throw PocketTTSError::processingFailed("PocketTTS state session missing multifunction models");
    stateEngine = std::make_unique<PocketTtsStateEngine>(
        *stateModels, static_cast<int>(common.language.transformerLayers()));
    return *stateEngine;
}

// Makes the voice's starting state once, from a stored cache, from zero when there is no prompt,
// or by running the prompt through the engine. The last two overwrite the engine's current state,
// so a caller must reset the engine afterwards. If a step throws, nothing is kept.
const PocketTtsStateEngine::Fp16Snapshot& PocketTtsSession::Core::voiceSnapshot(PocketTtsStateEngine& engine) {
    if (stateVoiceSnapshot) return *stateVoiceSnapshot;
    if (!stateVoiceData) throw PocketTTSError::processingFailed("PocketTTS state session missing voice data");
    const PocketTtsVoiceData& voice = *stateVoiceData;
    const int layers = static_cast<int>(common.language.transformerLayers());

    PocketTtsStateEngine::Fp16Snapshot snapshot;
    // A stored cache takes precedence over an audio prompt and is converted without touching the
    // engine.
    if (voice.cacheSnapshot) {
        snapshot = PocketTtsStateEngine::fp16Snapshot(*voice.cacheSnapshot, layers);
    } else if (voice.promptLength < 1) {
        engine.resetToZero();
        snapshot = engine.captureSnapshot();
    } else {
        if (!common.constants.bosBeforeVoice)
            throw PocketTTSError::processingFailed(
                "PocketTTS cloned-voice prefill requires bos_before_voice constant. Re-download the language pack.");
        // A prompt shorter than its frames is refused before the engine is touched.
        PocketTtsSynthesizer::detail::requirePrompt(voice);
        std::vector<float> flat = *common.constants.bosBeforeVoice;
        const auto frames = static_cast<std::size_t>(voice.promptLength);
        flat.insert(flat.end(), voice.audioPrompt.begin(),
                    voice.audioPrompt.begin() + static_cast<std::ptrdiff_t>(frames * pocketTtsSessionWidth));
        engine.resetToZero();
        // The extra row is the bos_before_voice constant placed ahead of the prompt: a prompt of
        // 125 frames is prefilled as 126 rows. The constant must therefore be exactly one row
        // wide.
        engine.prefill(flat, voice.promptLength + 1);
        snapshot = engine.captureSnapshot();
    }
    // The text is built first because the snapshot is moved away below, and is logged only once
    // the snapshot is stored.
    std::string line = "Session state voice snapshot ready at position ";
    line += std::to_string(PocketTtsSynthesizer::detail::integerPosition(snapshot.position));
    stateVoiceSnapshot = std::move(snapshot);
    sessionLogger().info(line);
    return *stateVoiceSnapshot;
}

// Same course as generateChunk, but the cache lives inside the engine, and a single generateFrame
// call returns both the latent and the end-of-speech logit. The second callback is left with only
// feeding back and emitting.
void PocketTtsSession::Core::generateChunkStateful(const TextChunk& chunk, int chunkIndex, int chunkCount,
                                                   int utterance) {
    namespace synth = PocketTtsSynthesizer;
    PocketTtsStateEngine& state = engine();
    // Must come before the reset below, since making the snapshot may itself run the engine.
    const auto& snapshot = voiceSnapshot(state);

    const auto normalized = normalizedChunk(chunk, chunkIndex, true);
    const auto embeddings = synth::detail::embedNormalizedText(normalized.text, common.constants);
    synth::detail::requireTextRows(embeddings);
    // Discards what the previous chunk left in the engine, so each chunk starts from the voice
    // alone, as the cloned cache does on the other route.
    state.reset(snapshot);
    state.prefill(laidEndToEnd(embeddings), static_cast<std::int64_t>(embeddings.size()));
    const std::int64_t position = synth::detail::integerPosition(state.position());
    {
        std::string line = "State KV prefilled to position ";
        line += std::to_string(position);
        sessionLogger().info(line);
    }
    const auto budget = synth::detail::ChunkBudget::of(position, chunk.text);

    std::vector<float> sequence = common.constants.bosEmbedding;
    std::vector<float> latent;
    synth::detail::runChunkSteps(
        budget, normalized.framesAfterEos, stop.get_token(), sessionLogger(), chunkLabel(chunkIndex, true),
        [&](std::int64_t) {
            // The noise is drawn, and the generator advanced, before the engine runs.
            const std::vector<float> noise = synth::gaussianNoise(common.temperature, rng);
            auto [next, eosLogit] = state.generateFrame(sequence, noise);
            latent = std::move(next);
            return eosLogit;
        },
        [&](std::int64_t step) {
            // A copy, because the next line moves `latent` away while the next step still needs
            // these values as input.
            sequence = latent;
            emit(std::move(latent), step, chunkIndex, chunkCount, utterance);
        });
}

// The position is read before `models` is moved into the core, which needs it to work out the
// chunk limit. The core's constructor fills `frames_` with the consumer end.
PocketTtsSession::PocketTtsSession(CacheModels models, Common common) {
    const auto position = PocketTtsSynthesizer::detail::firstLayerPosition(models.voiceKVSnapshot);
    core_ = std::make_shared<Core>(std::move(common), position, frames_);
    core_->cache = std::move(models);
}

// As above, the position is taken from the voice data before that is moved.
PocketTtsSession::PocketTtsSession(PocketTtsStateModels stateModels, PocketTtsVoiceData voiceData, Common common) {
    const auto position = PocketTtsSynthesizer::voiceCachePosition(voiceData);
    core_ = std::make_shared<Core>(std::move(common), position, frames_);
    core_->stateModels = std::move(stateModels);
    core_->stateVoiceData = std::move(voiceData);
}

// Closes the input without requesting a stop or waiting; the detached thread holds its own
// reference to the core.
PocketTtsSession::~PocketTtsSession() { core_->text.second.finish(); }

void PocketTtsSession::enqueue(std::string text) { core_->text.second.yield(std::move(text)); }

void PocketTtsSession::finish() { core_->text.second.finish(); }

// Blocks until the loop has ended, or returns at once if start() was never called. Calling it on
// the generation thread would wait forever, as `ended` is set only after the loop returns. A
// start() after it launches a loop that sees the stop immediately and just closes the frames.
void PocketTtsSession::cancel() {
    core_->requestEnd();
    std::unique_lock lock(core_->mutex);
    core_->loopEnded.wait(lock, [&] { return !core_->started || core_->ended; });
}

void PocketTtsSession::start(std::stop_token stop) {
    {
        std::lock_guard lock(core_->mutex);
        // Only the first call launches a thread; the stop token of a later call is ignored.
        if (core_->started) return;
        core_->started = true;
    }
    // Any end of the frame stream (its consumer dropping it included) ends generation.
    core_->frames.setOnTermination([weak = std::weak_ptr<Core>(core_)] {
        // Held weakly because the core owns `frames`, which keeps this handler; a strong reference
        // would form a cycle.
        if (auto core = weak.lock()) core->requestEnd();
    });
    // The session holds its own models: its thread never needs the model store.
    std::thread([core = core_, stop = std::move(stop)] {
        // If `stop` was already requested, the callback runs right here, before the loop begins.
        // It is destroyed before the captured `core` it refers to.
        const std::stop_callback forward(stop, [&core] { core->requestEnd(); });
        core->generateLoop();
        {
            // Set under the lock so that cancel() cannot miss the change between testing its
            // condition and going to sleep. By now the frame stream has been finished.
            std::lock_guard lock(core->mutex);
            core->ended = true;
        }
        core->loopEnded.notify_all();
    }).detach();
}

// The limit after adjustment for the voice's cache position, which may differ from the one passed
// in Common. It is const, so reading it needs no lock.
std::int64_t PocketTtsSession::maxTokensPerChunk() const { return core_->maxTokensPerChunk; }

std::int64_t PocketTtsSession::voiceCachePosition() const { return core_->voiceCachePosition; }

}  // namespace aurivox

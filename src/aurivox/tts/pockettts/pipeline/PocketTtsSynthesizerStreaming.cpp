/*
 * Turns text into a stream of audio frames, generated on a detached thread while the caller reads
 * them. Set-up runs on the calling thread: it validates the input, cuts the text into chunks and
 * fills a generator with models, keys and starting state, so set-up errors are thrown to the
 * caller. The generator then conditions a cache for each chunk and loops over steps, each latent
 * being decoded to audio and also fed back as the next step's input. Stops from the caller and
 * from the consumer meet in one stop source, and errors during generation travel through the
 * stream's finish call. The aneState placement skips the generator and uses a stateful session.
 */
#include "aurivox/tts/pockettts/pipeline/PocketTtsSynthesizerStreaming.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <exception>
#include <thread>
#include <utility>
#include <vector>

#include "aurivox/tts/pockettts/PocketTTSError.h"
#include "aurivox/tts/pockettts/PocketTtsConstants.h"
#include "aurivox/tts/pockettts/assets/PocketTtsConstantsBundle.h"
#include "aurivox/tts/pockettts/pipeline/PocketTtsLayerKeys.h"
#include "aurivox/tts/pockettts/pipeline/PocketTtsMimiKeys.h"
#include "aurivox/tts/pockettts/pipeline/PocketTtsMimiState.h"
#include "aurivox/tts/pockettts/pipeline/PocketTtsModelStore.h"
#include "aurivox/tts/pockettts/pipeline/PocketTtsSynthesizer.h"
#include "aurivox/tts/pockettts/pipeline/PocketTtsSynthesizerConditioning.h"
#include "aurivox/tts/pockettts/pipeline/PocketTtsSynthesizerContext.h"
#include "aurivox/tts/pockettts/pipeline/PocketTtsSynthesizerFlow.h"
#include "aurivox/tts/pockettts/pipeline/PocketTtsSynthesizerKVCache.h"
#include "aurivox/tts/pockettts/pipeline/PocketTtsSynthesizerLogger.h"
#include "aurivox/tts/pockettts/pipeline/PocketTtsSynthesizerMimi.h"
#include "aurivox/tts/pockettts/pipeline/PocketTtsSynthesizerSession.h"
#include "aurivox/tts/pockettts/pipeline/PocketTtsTextChunk.h"
#include "aurivox/tts/pockettts/pipeline/SeededRNG.h"
#include "aurivox/tts/pockettts/pipeline/detail/PocketTtsChunkSteps.h"
#include "platform/coreml/MLModel.h"
#include "platform/coreml/MLMultiArray.h"
#include "platform/foundation/SystemRandom.h"

namespace aurivox::PocketTtsSynthesizer {

namespace {

using Model = PocketTtsModelStore::Model;
using platform::coreml::MLMultiArrayPtr;

// Everything one stream's generation needs, taken from the store at set-up; afterwards the
// store is never consulted. Lives on the producing thread.
struct StreamingGenerator {
    explicit StreamingGenerator(PocketTtsConstantsBundle bundle) : constants(std::move(bundle)) {}

    PocketTtsConstantsBundle constants;
    PocketTtsVoiceData voiceData;
    std::vector<TextChunk> chunks;
    Model condModel;
    // Holds the same model as condModel when useCondPrefill is false, so it is dereferenced in
    // either case.
    Model condPrefillModel;
    bool useCondPrefill = false;
    Model stepModel;
    Model flowModel;
    Model mimiModel;
    PocketTtsLayerKeys condLayerKeys;
    std::optional<PocketTtsLayerKeys> condPrefillLayerKeys;
    PocketTtsLayerKeys flowlmLayerKeys;
    PocketTtsMimiKeys mimiKeys;
    // Updated by each decoded frame and not reset between chunks, so a new chunk continues the
    // decoder where the last one left it.
    MimiState mimiState;
    MLMultiArrayPtr bosEmb;
    // The zero seed is a placeholder; set-up assigns the real generator before the thread starts.
    SeededRNG rng{0};
    int chunkCount = 0;
    float temperature = 0.0F;
    PocketTtsLanguage language = PocketTtsLanguage::english;

    // Speaks every chunk, reporting each outcome through the continuation; never throws.
    void generate(const FrameStream::Continuation& continuation, const std::stop_token& stop);
    // One chunk; its failures (the cache running out among them) are thrown.
    void generateChunk(int index, const FrameStream::Continuation& continuation, const std::stop_token& stop);
};

std::string quoted(const std::string& text) {
    std::string out = "'";
    out += text;
    out += "'";
    return out;
}

void StreamingGenerator::generate(const FrameStream::Continuation& continuation, const std::stop_token& stop) {
    // Stays null after a normal end and after a stop, so finish then ends the stream without an
    // error.
    std::exception_ptr failure;
    try {
        for (int i = 0; i < chunkCount; ++i) {
            // Catches a stop that arrives between chunks; within a chunk the same token is handed
            // to runChunkSteps.
            if (stop.stop_requested()) break;
            generateChunk(i, continuation, stop);
        }
    } catch (...) {
        failure = std::current_exception();
    }
    // The error is handed over once its catch has ended: the consumer then holds the last
    // reference, and this thread no longer touches the exception after the hand-over.
    continuation.finish(std::move(failure));
}

void StreamingGenerator::generateChunk(int index, const FrameStream::Continuation& continuation,
                                       const std::stop_token& stop) {
    const TextChunk& chunk = chunks[static_cast<std::size_t>(index)];
    const NormalizedText normalized = normalizeText(chunk.text, chunk.isMidSentence, language);
    std::string label = "Stream chunk ";
    // The index counts from 0 and the log from 1, so index 0 of 3 chunks is logged as "Stream
    // chunk 1/3".
    label += std::to_string(index + 1);
    {
        std::string line = label;
        line += "/";
        line += std::to_string(chunkCount);
        line += ": ";
        line += quoted(normalized.text);
        logger().info(line);
    }
    const auto embeddings = detail::embedNormalizedText(normalized.text, constants);

    // The cache restarts from the voice in every chunk.
    KVCacheState cache = prefillKVCache(voiceData, embeddings, constants.bosBeforeVoice, *condModel, condLayerKeys,
                                        *condPrefillModel, condPrefillLayerKeys, useCondPrefill);
    // Has to follow the prefill, because it starts from the position that conditioning has reached
    // in the cache.
    const auto budget = detail::ChunkBudget::of(kvCachePosition(cache), chunk.text);

    // Input of the first step, which has no earlier latent to continue from. Layer keys with
    // vCacheKeys get the BOS embedding as that latent, the others a NaN sequence; later steps
    // overwrite it with the latent just made.
    MLMultiArrayPtr sequence = flowlmLayerKeys.vCacheKeys ? createSequenceFromLatent(constants.bosEmbedding)
                                                          : createNaNSequence();
    // Carries the transformer output from the first callback to the second. The second
    // dereferences it, so a step has to run the first callback before it.
    MLMultiArrayPtr transformerOut;
    detail::runChunkSteps(
        budget, normalized.framesAfterEos, stop, logger(), label,
        [&](std::int64_t) {
            FlowLMStepOutput output = runFlowLMStep(sequence, bosEmb, cache, *stepModel, flowlmLayerKeys);
            transformerOut = std::move(output.transformerOut);
            return output.eosLogit;
        },
        [&](std::int64_t step) {
            // Draws noise from a copy and stores it back only once flowDecode has returned, so a
            // failed decode leaves rng where it was.
            SeededRNG advanced = rng;
            std::vector<float> latent = flowDecode(*transformerOut, temperature, *flowModel, advanced);
            rng = advanced;
            // Frames must be decoded in the order they are generated, since this call replaces the
            // tensors in mimiState that the next frame starts from.
            std::vector<float> samples = runMimiDecoder(latent, mimiState, *mimiModel, mimiKeys);
            continuation.yield(AudioFrame{std::move(samples), static_cast<int>(step), index, chunkCount, std::nullopt});
            // Closes the loop: the latent that was just voiced becomes the input of the next
            // transformer step.
            sequence = createSequenceFromLatent(latent);
        });
}

std::shared_ptr<FrameStream> makeStream(std::unique_ptr<StreamingGenerator> generator, PocketTtsModelStore& store,
                                        std::stop_token callerStop) {
    auto [stream, continuation] = FrameStream::make();
    // Copies of a stop source share one state, so the copies captured below and the token given to
    // generate all see the same request.
    std::stop_source stop;
    // The consumer dropping the stream (or its end, where it changes nothing) stops generation.
    continuation.setOnTermination([stop]() mutable { stop.request_stop(); });
    std::thread([generator = std::move(generator), continuation = std::move(continuation), stop, callerStop,
                 store = &store]() mutable {
        // Forwards the caller's stop into the shared source. If the caller had already asked for a
        // stop, the callback runs during this construction, and generate then breaks before its
        // first chunk.
        const std::stop_callback forward(callerStop, [stop]() mutable { stop.request_stop(); });
        withModelStore(*store, [&] { generator->generate(continuation, stop.get_token()); });
        // The generator, and with it its models, goes with the thread.
        generator.reset();
    }).detach();
    return stream;
}

}  // namespace

void requireValidTemperature(float temperature) {
    // NaN needs its own test because every ordered comparison with it is false. Zero is accepted.
    if (std::isnan(temperature) || temperature < 0.0F) {
        throw PocketTTSError::processingFailed("PocketTTS temperature must not be negative");
    }
}

std::uint64_t systemSeed() {
    std::uint64_t seed = 0;
    platform::foundation::SystemRandom::fill(&seed, sizeof seed);
    return seed;
}

std::shared_ptr<FrameStream> synthesizeStreaming(const std::string& text, const PocketTtsVoiceData& voiceData,
                                                 float temperature, std::optional<std::uint64_t> seed,
                                                 std::int64_t maxTokensPerChunk, PocketTtsLanguage language,
                                                 std::stop_token stop) {
    PocketTtsModelStore& store = requireModelStore();
    requireValidTemperature(temperature);
    {
        std::string line = "PocketTTS streaming synthesis with custom voice: ";
        line += quoted(text);
        logger().info(line);
    }
    // The voice's share of the cache feeds both the token limit and the chunking below, so it is
    // worked out before either.
    const std::int64_t voicePosition = voiceCachePosition(voiceData);
    const std::int64_t maxTokens = effectiveMaxTokensPerChunk(maxTokensPerChunk, voicePosition);
    if (store.placement() == PocketTtsModelPlacement::aneState) {
        // The whole text as one piece of a stateful session; the session lives on its own thread
        // until its frames have ended.
        const auto session = makeStateSession(voiceData, temperature, seed, language, maxTokens, std::move(stop));
        // Finishing straight after the one piece tells the session that no more text will follow,
        // which lets its frames come to an end.
        session->enqueue(text);
        session->finish();
        return session->frames();
    }

    auto generator = std::make_unique<StreamingGenerator>(store.constants());
    // The preferred size may not exceed the limit: if it were 50, a limit of 30 would give 30 and
    // a limit of 100 would give 50. The tokenizer comes from the generator's own constants, which
    // is why the generator is created first.
    generator->chunks = chunkTextWithMetadata(text, generator->constants.tokenizer, maxTokens,
                                              std::min<std::int64_t>(maxTokens, PocketTtsConstants::preferredTokensPerChunk),
                                              voicePosition, language);
    generator->condModel = store.condStep();
    generator->stepModel = store.flowlmStep();
    generator->flowModel = store.flowDecoder();
    generator->mimiModel = store.mimiDecoder();
    generator->condLayerKeys = store.condStepLayerKeys();
    generator->condPrefillLayerKeys = store.condPrefillStepLayerKeys();
    // Needs the model and its keys together; otherwise the plain conditioning model fills the slot
    // on the next line.
    generator->useCondPrefill = store.hasCondPrefill() && generator->condPrefillLayerKeys.has_value();
    generator->condPrefillModel = generator->useCondPrefill ? store.condPrefill() : generator->condModel;
    generator->flowlmLayerKeys = store.flowLMStepLayerKeys();
    generator->mimiKeys = store.mimiDecoderKeys();
    const auto languageRoot = store.repoDir();
    // Depends on mimiKeys having been set just above, as the keys decide which tensors are
    // created.
    generator->mimiState = loadMimiInitialState(languageRoot, generator->mimiKeys);
    generator->bosEmb = createBosEmbedding(generator->constants.bosEmbedding);
    generator->rng = SeededRNG(seed ? *seed : systemSeed());
    generator->voiceData = voiceData;
    // Taken after chunking. With no chunks the loop in generate does not run and the stream ends
    // without frames.
    generator->chunkCount = static_cast<int>(generator->chunks.size());
    generator->temperature = temperature;
    generator->language = language;
    return makeStream(std::move(generator), store, std::move(stop));
}

std::shared_ptr<FrameStream> synthesizeStreaming(const std::string& text, const std::string& voice, float temperature,
                                                 std::optional<std::uint64_t> seed, std::int64_t maxTokensPerChunk,
                                                 PocketTtsLanguage language, std::stop_token stop) {
    PocketTtsModelStore& store = requireModelStore();
    // Looked up before the temperature is checked, so an unknown voice is reported ahead of a bad
    // temperature.
    const PocketTtsVoiceData voiceData = store.voiceData(voice);
    return synthesizeStreaming(text, voiceData, temperature, seed, maxTokensPerChunk, language, std::move(stop));
}

}  // namespace aurivox::PocketTtsSynthesizer

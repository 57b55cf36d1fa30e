/*
 * Turns one text into audio samples by driving the prefill, decode, flow and vocoder models in
 * turn. The prefill's scores feed the first draw and its cache outputs seed a decode state made
 * for this call; each later draw uses the scores of the step before it. Speech tokens are
 * collected apart from the full draw history, closed with silence tokens and given to the flow
 * model, whose mel output feeds the vocoder. One random generator serves the draws and both later
 * input builders, so the order of these calls decides what a seed produces.
 */
#include "aurivox/tts/chatterbox/wisp/ChatterboxWispSynthesizer.h"

#include <algorithm>
#include <array>
#include <chrono>
#include <optional>
#include <string>

#include "aurivox/tts/chatterbox/ChatterboxError.h"
#include "aurivox/tts/chatterbox/ChatterboxMLSupport.h"
#include "aurivox/tts/chatterbox/detail/ChatterboxRendering.h"
#include "aurivox/tts/chatterbox/wisp/ChatterboxWispConstants.h"
#include "aurivox/tts/chatterbox/wisp/detail/ChatterboxWispStages.h"
#include "platform/coreml/MLDictionaryFeatureProvider.h"
#include "platform/foundation/Cancellation.h"

namespace aurivox {

namespace {

namespace W = ChatterboxWispConstants;
namespace Stages = detail::ChatterboxWispStages;
namespace Rendering = detail::ChatterboxRendering;
using platform::coreml::MLDictionaryFeatureProvider;
using platform::coreml::MLFeatureValue;
using platform::coreml::MLMultiArray;
using platform::coreml::MLMultiArrayDataType;
using platform::coreml::MLMultiArrayPtr;
using Clock = std::chrono::steady_clock;

double secondsSince(Clock::time_point start) { return std::chrono::duration<double>(Clock::now() - start).count(); }

using Rendering::output;
using Rendering::readAtLeast;

// The scores of the output ids: the first outputVocabSize values of a logits output.
std::vector<float> scores(const MLMultiArray& logits, std::string_view stage) {
    auto values = readAtLeast(logits, stage, "logits", W::outputVocabSize);
    // Values beyond outputVocabSize would otherwise take part in the draw and could come back as
    // token ids.
    values.resize(static_cast<std::size_t>(W::outputVocabSize));
    return values;
}

}  // namespace

ChatterboxWispSynthesizer::Result ChatterboxWispSynthesizer::synthesize(std::string_view text, float temperature,
                                                                        std::int64_t topK, float topP,
                                                                        float repetitionPenalty,
                                                                        std::uint64_t seed,
                                                                        std::stop_token stop) const {
    const ChatterboxWispModels& models = *models_;
    const std::vector<std::int64_t> textIds = models.tokenizer->encode(ChatterboxWispTokenizer::puncNorm(text));
    const auto textCount = static_cast<std::int64_t>(textIds.size());
    const std::int64_t conditioning = models.voice.condEmb.rows;
    // Rows in use: the conditioning, one per text token, and one for the start-of-speech token.
    const std::int64_t length = conditioning + textCount + 1;
    // This check must come before prefillEmbeds, which writes its rows through a raw pointer into
    // an array of prefillLength rows. The second argument is the largest text token count that
    // would have passed.
    if (length > W::prefillLength) throw ChatterboxError::textTooLong(textCount, W::prefillLength - 1 - conditioning);

    Result result;
    const MLDictionaryFeatureProvider prefillInputs({
        {"inputs_embeds", MLFeatureValue(Stages::prefillEmbeds(models, textIds))},
        {"input_len", MLFeatureValue([&] {
             // The embedding array always has prefillLength rows; this value tells the model how
             // many of them are filled.
             auto array = MLMultiArray::make({1}, MLMultiArrayDataType::int32);
             *static_cast<std::int32_t*>(array->dataPointer()) = static_cast<std::int32_t>(length);
             return array;
         }())},
    });
    platform::foundation::Cancellation::check(stop);
    const auto prefillStart = Clock::now();
    const auto prefilled = models.prefill->prediction(prefillInputs);
    const auto prefillLogits = output(*prefilled, "logits");
    const auto kvK = output(*prefilled, "kv_k");
    const auto kvV = output(*prefilled, "kv_v");
    if (!prefillLogits || !kvK || !kvV) throw ChatterboxError::processingFailed("prefill outputs missing");
    result.prefillSeconds = secondsSince(prefillStart);

    // The caches live in this state, which changes with each decode step, so every synthesis needs
    // its own while the models are shared.
    const auto state = models.decode->makeState();
    ChatterboxMLSupport::seedState(*state, *kvK, *kvV, W::layerCount, W::layerCacheElements);

    // Seeding the state falls between the two timers and is counted in neither.
    const auto decodeStart = Clock::now();
    const auto step = MLMultiArray::make({1, 1, W::hiddenSize}, MLMultiArrayDataType::float32);
    const auto position = MLMultiArray::make({1}, MLMultiArrayDataType::int32);
    // The provider is built once and the loop rewrites step and position in place, so it relies on
    // the feature values referring to these very arrays.
    const MLDictionaryFeatureProvider stepInputs(
        {{"inputs_embeds", MLFeatureValue(step)}, {"cur_len", MLFeatureValue(position)}});
    // A run that ends at this limit has fed positions length to length + maxNew - 1, the last
    // being at most maxContext - 2.
    const std::int64_t maxNew = std::min(W::maxContext - 1 - length, W::maxNewTokens);
    const std::int64_t budget = models.capacity.generationBudget(static_cast<std::int64_t>(models.voice.promptTokens.size()));
    SplitMix64 rng(seed);
    std::vector<std::int64_t> all;
    std::vector<std::int64_t> speech;
    std::vector<float> logits = scores(*prefillLogits, "prefill");
    static constexpr std::array<std::int64_t, 1> startOnly{W::startSpeechToken};
    for (std::int64_t s = 0;; ++s) {
        // On the first draw the repetition penalty sees only the start-of-speech token. After that
        // it sees everything drawn, including ids that are not kept as speech.
        const std::span<const std::int64_t> history =
            all.empty() ? std::span<const std::int64_t>(startOnly) : std::span<const std::int64_t>(all);
        const std::int64_t token = sample(logits, history, temperature, topK, topP, repetitionPenalty, rng);
        all.push_back(token);
        // The stop token is counted but neither fed nor kept: drawn at s = 5, it gives 6 decode
        // steps after 5 fed tokens.
        if (token == W::stopSpeechToken) {
            result.decodeSteps = s + 1;
            break;
        }
        // A start-of-speech token is fed back but is no speech.
        if (token < W::speechVocabSize) speech.push_back(token);
        const auto spoken = static_cast<std::int64_t>(speech.size());
        // Reaching the budget exactly is allowed. With the standard capacity and a 150-token
        // prompt the budget is 347, so the 348th speech token throws; 150 + 347 + 3 silence tokens
        // fill the 500 slots.
        if (spoken > budget) throw ChatterboxError::generationTooLong(spoken, budget);

        // The prefill took positions 0 to length - 1, so the token drawn at s = 0 goes in at
        // position length.
        Stages::fillStepEmbeds(*step, models.tables.speechEmb, token);
        *static_cast<std::int32_t*>(position->dataPointer()) = static_cast<std::int32_t>(length + s);
        platform::foundation::Cancellation::check(stop);
        const auto decoded = models.decode->prediction(stepInputs, *state);
        const auto stepLogits = output(*decoded, "logits");
        if (!stepLogits) throw ChatterboxError::processingFailed("decode outputs missing");
        // Sampling alters the scores in place, so each step replaces them with a fresh copy.
        logits = scores(*stepLogits, "decode");
        if (s + 1 == maxNew) {
            result.decodeSteps = maxNew;
            break;
        }
    }
    result.decodeSeconds = secondsSince(decodeStart);
    // Tested before the silence tokens are added, since after that the list could no longer be
    // empty.
    if (speech.empty()) throw ChatterboxError::processingFailed("no speech tokens generated");
    speech.insert(speech.end(), W::silenceTokenCount, W::silenceToken);
    result.tokenCount = static_cast<std::int64_t>(speech.size());

    const std::int64_t frameBucket = models.capacity.melFrameBucket();
    platform::foundation::Cancellation::check(stop);
    // Unlike the prefill timer, this one and the vocoder's also cover building the inputs.
    const auto flowStart = Clock::now();
    const MLDictionaryFeatureProvider flowInputs(Stages::flowInputs(models, speech, rng));
    const auto flowed = models.flow->prediction(flowInputs);
    const auto mel = output(*flowed, "mel");
    if (!mel) throw ChatterboxError::processingFailed("flow output missing");
    // The output must cover the whole frame bucket, not just the frames in use: 80 * 1000 = 80,000
    // values for the standard capacity.
    const std::vector<float> melValues = readAtLeast(*mel, "flow", "mel", 80 * frameBucket);
    result.flowSeconds = secondsSince(flowStart);

    // Each token stands for two mel frames, silence included and prompt excluded: 100 speech
    // tokens and 3 silence tokens give 206 frames. The budget check keeps this within the frame
    // bucket.
    const std::int64_t melFrames = 2 * result.tokenCount;
    platform::foundation::Cancellation::check(stop);
    const auto vocoderStart = Clock::now();
    const MLDictionaryFeatureProvider vocoderInputs(Stages::vocoderInputs(models, melValues, melFrames, rng));
    const auto rendered = models.vocoder->prediction(vocoderInputs);
    const auto audio = output(*rendered, "audio");
    if (!audio) throw ChatterboxError::processingFailed("vocoder output missing");
    result.samples = ChatterboxMLSupport::floatBuffer(*audio);
    Rendering::finishSamples(result.samples, melFrames);
    result.vocoderSeconds = secondsSince(vocoderStart);
    return result;
}

}  // namespace aurivox

/*
 * Speaks one text by running four models in turn: the prefill takes voice conditioning and text at
 * once, the decode model runs once per further speech token, and the flow and vocoder models turn
 * the tokens into mel frames and then samples. The prefill's caches seed the decode state, and in
 * each pass the logits go through guidance, the alignment analyzer and sampling before the drawn
 * token is fed back. Models are shared, while the decode state, buffers and random generator
 * belong to the call. Cancellation is checked before each prediction, so a running one is finished
 * first.
 */
#include "aurivox/tts/chatterbox/multilingual/ChatterboxSynthesizer.h"

#include <algorithm>
#include <chrono>
#include <string>

#include "aurivox/tts/chatterbox/ChatterboxConstants.h"
#include "aurivox/tts/chatterbox/ChatterboxError.h"
#include "aurivox/tts/chatterbox/ChatterboxMLSupport.h"
#include "aurivox/tts/chatterbox/detail/ChatterboxRendering.h"
#include "aurivox/tts/chatterbox/multilingual/ChatterboxAlignmentAnalyzer.h"
#include "aurivox/tts/chatterbox/multilingual/detail/ChatterboxStages.h"
#include "platform/coreml/MLDictionaryFeatureProvider.h"
#include "platform/foundation/Cancellation.h"
#include "platform/foundation/Text.h"

namespace aurivox {

namespace {

namespace C = ChatterboxConstants;
namespace Stages = detail::ChatterboxStages;
namespace Rendering = detail::ChatterboxRendering;
using platform::coreml::MLDictionaryFeatureProvider;
using platform::coreml::MLFeatureValue;
using platform::coreml::MLMultiArray;
using platform::coreml::MLMultiArrayDataType;
using platform::coreml::MLMultiArrayPtr;
using Clock = std::chrono::steady_clock;

// Values per layer of a prefill cache: 2 streams × 16 heads × 1024 positions × 64.
constexpr std::int64_t layerCacheElements = 2 * C::kvHeads * C::maxContext * C::headDim;

double secondsSince(Clock::time_point start) { return std::chrono::duration<double>(Clock::now() - start).count(); }

MLMultiArrayPtr integer(std::int64_t value) {
    auto array = MLMultiArray::make({1}, MLMultiArrayDataType::int32);
    *static_cast<std::int32_t*>(array->dataPointer()) = static_cast<std::int32_t>(value);
    return array;
}

}  // namespace

ChatterboxSynthesizer::Result ChatterboxSynthesizer::synthesize(std::string_view text, std::string_view language,
                                                                float cfgWeight, float temperature,
                                                                float repetitionPenalty, float minP, float topP,
                                                                std::uint64_t seed, std::stop_token stop) const {
    const ChatterboxModels& models = *models_;
    const std::string code = platform::foundation::Text::lowercased(language);
    if (!C::supportedLanguages().contains(code)) throw ChatterboxError::unsupportedLanguage(code);

    std::vector<std::int64_t> textIds{C::startTextToken};
    const auto encoded = models.tokenizer->encode(ChatterboxTokenizer::puncNorm(text), code);
    textIds.insert(textIds.end(), encoded.begin(), encoded.end());
    textIds.push_back(C::stopTextToken);
    const auto textCount = static_cast<std::int64_t>(textIds.size());
    const std::int64_t conditioning = models.voice.condEmb.rows;
    // The text count includes its start and stop tokens, and two more positions are added: 34
    // conditioning rows and 60 text ids give 96. The error's limit takes off the same conditioning
    // and the same two.
    const std::int64_t length = conditioning + textCount + 2;
    if (length > C::prefillLength) throw ChatterboxError::textTooLong(textCount, C::prefillLength - 2 - conditioning);

    Result result;
    const MLDictionaryFeatureProvider prefillInputs({
        {"inputs_embeds", MLFeatureValue(Stages::buildPrefillEmbeds(models, textIds))},
        {"input_len", MLFeatureValue(integer(length))},
    });
    platform::foundation::Cancellation::check(stop);
    const auto prefillStart = Clock::now();
    const auto prefilled = models.prefill->prediction(prefillInputs);
    result.prefillSeconds = secondsSince(prefillStart);
    const auto prefillLogits = Rendering::output(*prefilled, "logits");
    const auto prefillAttention = Rendering::output(*prefilled, "align_attn");
    const auto kvK = Rendering::output(*prefilled, "kv_k");
    const auto kvV = Rendering::output(*prefilled, "kv_v");
    if (!prefillLogits || !prefillAttention || !kvK || !kvV) {
        throw ChatterboxError::processingFailed("prefill outputs missing");
    }
    std::vector<float> logits = Rendering::readAtLeast(*prefillLogits, "prefill", "logits", 2 * C::outputVocabSize);
    // Six context-long rows here against three per decode step, as the prefill yields two
    // alignment rows and a step yields one.
    std::vector<float> attention =
        Rendering::readAtLeast(*prefillAttention, "prefill", "align_attn", 6 * C::maxContext);

    // Made anew per call, so overlapping syntheses keep separate caches; it must be seeded before
    // the first decode, which continues from the prefill's positions.
    const auto state = models.decode->makeState();
    ChatterboxMLSupport::seedState(*state, *kvK, *kvV, C::layerCount, layerCacheElements);

    const auto decodeStart = Clock::now();
    ChatterboxAlignmentAnalyzer analyzer(conditioning, conditioning + textCount, C::stopSpeechToken);
    const auto prefillRows = Stages::prefillAlignRows(attention, length);
    std::vector<float> decodeRow;

    // Both arrays are wrapped once and rewritten in place before each prediction, so the provider
    // needs no rebuilding.
    const auto step = MLMultiArray::make({2, 1, C::hiddenSize}, MLMultiArrayDataType::float32);
    const auto position = MLMultiArray::make({1}, MLMultiArrayDataType::int32);
    const MLDictionaryFeatureProvider stepInputs(
        {{"inputs_embeds", MLFeatureValue(step)}, {"cur_len", MLFeatureValue(position)}});
    // With a context of 1024 and a length of 96 the first bound is 927, and the last decode then
    // uses position 1021, still inside the cache.
    const std::int64_t stepLimit = std::min(C::maxContext - length - 1, C::maxNewTokens);

    // Sampling, flow inputs and vocoder inputs share this one generator, so a change in how many
    // numbers one stage takes alters the later ones for the same seed.
    SplitMix64 rng(seed);
    // Begins with the start token so that the analyzer has a last id on the first pass.
    std::vector<std::int64_t> drawn{C::startSpeechToken};
    std::vector<std::int64_t> speech;
    std::vector<float> guided(static_cast<std::size_t>(C::outputVocabSize));
    for (std::int64_t s = 0;; ++s) {
        Stages::guide(logits, cfgWeight, guided);
        if (s == 0) {
            const std::span<const float> rows[] = {prefillRows[0], prefillRows[1]};
            analyzer.step(guided, rows, drawn.back());
        } else {
            const std::span<const float> rows[] = {decodeRow};
            analyzer.step(guided, rows, drawn.back());
        }
        const std::int64_t token = sample(guided, drawn, temperature, repetitionPenalty, minP, topP, rng);
        drawn.push_back(token);
        if (token == C::stopSpeechToken) break;
        // Ids outside the speech vocabulary are not rendered, yet they stay in drawn and are fed
        // back like the rest.
        if (token < C::speechVocabSize) speech.push_back(token);
        // Tested after the draw, so the last permitted token is kept without a decode whose output
        // would go unread.
        if (s + 1 >= stepLimit) break;

        // The prefill filled positions 0 to length - 1, so with length 96 the first drawn token
        // goes to position 96.
        Stages::fillStepEmbeds(*step, models.tables, token, s);
        *static_cast<std::int32_t*>(position->dataPointer()) = static_cast<std::int32_t>(length + s);
        platform::foundation::Cancellation::check(stop);
        const auto decoded = models.decode->prediction(stepInputs, *state);
        const auto stepLogits = Rendering::output(*decoded, "logits");
        const auto stepAttention = Rendering::output(*decoded, "align_attn");
        if (!stepLogits || !stepAttention) throw ChatterboxError::processingFailed("decode outputs missing");
        logits = Rendering::readAtLeast(*stepLogits, "decode", "logits", 2 * C::outputVocabSize);
        attention = Rendering::readAtLeast(*stepAttention, "decode", "align_attn", 3 * C::maxContext);
        // The count includes the token just decoded: 97 positions after the pass with s = 0 and
        // length 96.
        decodeRow = Stages::decodeAlignRow(attention, length + s + 1);
    }
    result.decodeSeconds = secondsSince(decodeStart);
    // Leaves out the start token but counts a drawn stop token: start, three speech tokens and
    // stop give 4.
    result.decodedTokenCount = static_cast<std::int64_t>(drawn.size()) - 1;

    const auto speechCount = static_cast<std::int64_t>(speech.size());
    const auto promptCount = static_cast<std::int64_t>(models.voice.promptTokens.size());
    if (speechCount == 0) throw ChatterboxError::processingFailed("no speech tokens generated");
    // The voice's prompt and the new tokens share one fixed bucket. If it held 500 and the prompt
    // took 150, then 351 new tokens would be refused with a limit of 350.
    if (promptCount + speechCount > C::flowTokenBucket) {
        throw ChatterboxError::generationTooLong(speechCount, C::flowTokenBucket - promptCount);
    }
    result.speechTokenCount = speechCount;

    platform::foundation::Cancellation::check(stop);
    const auto flowStart = Clock::now();
    const MLDictionaryFeatureProvider flowInputs(
        Rendering::flowInputs(models.voice, speech, C::flowTokenBucket, C::melFrameBucket, rng));
    const auto flowed = models.flow->prediction(flowInputs);
    const auto mel = Rendering::output(*flowed, "mel");
    if (!mel) throw ChatterboxError::processingFailed("flow output missing");
    const std::vector<float> melValues = Rendering::readAtLeast(*mel, "flow", "mel", 80 * C::melFrameBucket);
    result.flowSeconds = secondsSince(flowStart);

    // Two frames per new token, prompt excluded: 100 tokens give 200. The mel values are read at
    // full bucket size whatever the speech length, so this count has to travel beside them.
    const std::int64_t melFrames = 2 * speechCount;
    platform::foundation::Cancellation::check(stop);
    const auto vocoderStart = Clock::now();
    const MLDictionaryFeatureProvider vocoderInputs(
        Rendering::vocoderInputs(models.voice, melValues, melFrames, C::melFrameBucket, rng));
    const auto rendered = models.vocoder->prediction(vocoderInputs);
    const auto audio = Rendering::output(*rendered, "audio");
    if (!audio) throw ChatterboxError::processingFailed("vocoder output missing");
    result.samples = ChatterboxMLSupport::floatBuffer(*audio);
    Rendering::finishSamples(result.samples, melFrames);
    result.vocoderSeconds = secondsSince(vocoderStart);
    return result;
}

}  // namespace aurivox

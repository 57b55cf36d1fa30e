/*
 * Speaks a text in three model stages: prefill reads the whole prompt at once, decode extends it
 * token by token, and the codec turns the resulting speech codes into samples. Prefill's key and
 * value arrays seed a decode state created for this call, and its last logits supply the first
 * sampled token. From then on each sampled token is fed back with its position to obtain the next
 * logits. The shared models are only read through models_, while the state, random generator and
 * buffers belong to the call. Unusable model outputs surface as SynthesisError, prompt problems as
 * PromptError.
 */
#include "aurivox/tts/neutts/NeuTtsSynthesizer.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <limits>

#include "aurivox/tts/chatterbox/ChatterboxError.h"
#include "aurivox/tts/chatterbox/ChatterboxMLSupport.h"
#include "aurivox/tts/neutts/NeuTtsConstants.h"
#include "aurivox/tts/neutts/NeuTtsPrompt.h"
#include "platform/coreml/MLDictionaryFeatureProvider.h"
#include "platform/foundation/FileIO.h"

namespace aurivox {

namespace {

namespace C = NeuTtsConstants;
using platform::coreml::MLDictionaryFeatureProvider;
using platform::coreml::MLFeatureProvider;
using platform::coreml::MLFeatureValue;
using platform::coreml::MLMultiArray;
using platform::coreml::MLMultiArrayDataType;
using platform::coreml::MLMultiArrayPtr;
using Clock = std::chrono::steady_clock;
using SynthesisError = NeuTtsSynthesizer::SynthesisError;

constexpr std::string_view endOfSpeech = "<|SPEECH_GENERATION_END|>";

double secondsSince(Clock::time_point start) { return std::chrono::duration<double>(Clock::now() - start).count(); }

// Null stands for an output the model did not return; callers have to test for it before
// dereferencing.
MLMultiArrayPtr output(const MLFeatureProvider& outputs, const std::string& name) {
    const auto value = outputs.featureValue(name);
    return value ? value->multiArrayValue() : nullptr;
}

// Both consumers, floatBuffer() and seedState(), check the type here before handing the array to
// the shared helpers.
void checkDataType(const MLMultiArray& array) {
    const MLMultiArrayDataType type = array.dataType();
    if (type != MLMultiArrayDataType::float16 && type != MLMultiArrayDataType::float32) {
        throw SynthesisError::missingOutput("unexpected dataType " + std::to_string(static_cast<int>(type)));
    }
}

// An output that holds fewer values than the engine reads from it is refused, never read past.
void checkCount(const MLMultiArray& array, const std::string& name, std::int64_t needed) {
    if (array.count() < needed) {
        throw SynthesisError::missingOutput(name + " holds " + std::to_string(array.count()) + " values, expected " +
                                            std::to_string(needed));
    }
}

// The logits of one step over the whole id range.
std::vector<float> logitsOf(const MLMultiArray& array, const std::string& name, std::int64_t idCount) {
    checkCount(array, name, idCount);
    return NeuTtsSynthesizer::floatBuffer(array);
}

std::int32_t int32(std::int64_t value) { return static_cast<std::int32_t>(value); }

}  // namespace

NeuTtsSynthesizer::SynthesisError::SynthesisError(Case errorCase, std::string detail, const std::string& text)
    : std::runtime_error(text), case_(errorCase), detail_(std::move(detail)) {}

NeuTtsSynthesizer::SynthesisError NeuTtsSynthesizer::SynthesisError::missingOutput(std::string detail) {
    // The detail may be an output's name or a whole phrase, such as "kv_k holds 10 values,
    // expected 20"; either way it lands between the quotes.
    const std::string text = "Model output '" + detail + "' missing or has unexpected type";
    return SynthesisError(Case::missingOutput, std::move(detail), text);
}

NeuTtsSynthesizer::SynthesisError NeuTtsSynthesizer::SynthesisError::noSpeechGenerated() {
    return SynthesisError(Case::noSpeechGenerated, {}, "The language model produced no speech tokens");
}

NeuTtsSynthesizer::Result NeuTtsSynthesizer::synthesize(std::string_view text, std::string_view speaker,
                                                        std::string_view emotion, float temperature,
                                                        std::int64_t topK, std::uint64_t seed) const {
    const NeuTtsModels& models = *models_;
    // Must come before the name is built into a file path below, so that only listed voices reach
    // the file system.
    if (std::find(C::speakers.begin(), C::speakers.end(), speaker) == C::speakers.end()) {
        throw NeuTtsPrompt::PromptError::unknownSpeaker(std::string(speaker));
    }
    const NeuTtsBpeTokenizer& tokenizer = *models.tokenizer;
    // Every id the model can score: the tokenizer's, the whole speech range at least.
    const std::int64_t idCount = [&] {
        const auto speech0 = tokenizer.tokenId("<|speech_0|>");
        return std::max(tokenizer.idLimit(), speech0 ? *speech0 + C::codebookSize : 0);
    }();
    // The upper bound is strict because sampling may bar the end token: idCount - 1 ids then
    // remain, still enough for topK slots.
    if (topK < 1 || topK >= idCount) {
        throw std::invalid_argument("NeuTTS-Vel topK must be at least 1 and below the " + std::to_string(idCount) +
                                    " token ids; got " + std::to_string(topK));
    }

    const std::string referenceFile = "samples/" + std::string(speaker) + ".json";
    const auto reference =
        NeuTtsPrompt::SpeakerReference::fromJson(platform::foundation::FileIO::read(models.repoDir / referenceFile));
    const std::vector<std::int64_t> ids = NeuTtsPrompt::buildIds(tokenizer, text, reference, emotion);
    const auto length = static_cast<std::int64_t>(ids.size());
    // Looked up ahead of the first prediction, so a tokenizer without this token fails before any
    // model work.
    const auto endId = tokenizer.tokenId(endOfSpeech);
    if (!endId) throw NeuTtsPrompt::PromptError::missingSpecialToken(std::string(endOfSpeech));

    Result result;
    const auto prefillStart = Clock::now();
    const auto inputIds = MLMultiArray::make({1, C::prefillLength}, MLMultiArrayDataType::int32);
    auto* prompt = static_cast<std::int32_t*>(inputIds->dataPointer());
    // The model takes a fixed-length input, so the tail is zero-filled and input_len tells where
    // the prompt ends. buildIds() has already refused anything longer than the window, which keeps
    // the copy inside the array.
    std::fill(prompt, prompt + C::prefillLength, 0);
    for (std::int64_t i = 0; i < length; ++i) prompt[i] = int32(ids[static_cast<std::size_t>(i)]);
    const auto inputLength = MLMultiArray::make({1}, MLMultiArrayDataType::int32);
    *static_cast<std::int32_t*>(inputLength->dataPointer()) = int32(length);
    const auto prefilled = models.prefill->prediction(
        MLDictionaryFeatureProvider({{"input_ids", MLFeatureValue(inputIds)}, {"input_len", MLFeatureValue(inputLength)}}));
    const auto logitsLast = output(*prefilled, "logits_last");
    const auto kvK = output(*prefilled, "kv_k");
    const auto kvV = output(*prefilled, "kv_v");
    if (!logitsLast || !kvK || !kvV) throw SynthesisError::missingOutput("logits_last/kv_k/kv_v");
    result.prefillSeconds = secondsSince(prefillStart);

    // A fresh state for each call keeps syntheses running at the same time from mixing their
    // caches. Seeding it falls between the two timers and is counted in neither.
    const auto state = models.decode->makeState();
    seedState(*state, *kvK, *kvV);

    const auto decodeStart = Clock::now();
    SplitMix64 rng(seed);
    std::vector<std::int64_t> generated;
    const auto stepId = MLMultiArray::make({1, 1}, MLMultiArrayDataType::int32);
    const auto position = MLMultiArray::make({1}, MLMultiArrayDataType::int32);
    // Built once and reused: each step overwrites the two arrays it refers to instead of making
    // new ones.
    const MLDictionaryFeatureProvider stepInputs({{"input_ids", MLFeatureValue(stepId)}, {"cur_len", MLFeatureValue(position)}});
    // The first generated token takes position length, and the last usable position is maxContext
    // - 2. With a maxContext of 10, a prompt of 5 ids can be extended by four tokens, at positions
    // 5 to 8, while a prompt of 9 gets none and ends in noSpeechGenerated.
    if (length < C::maxContext - 1) {
        std::int64_t p = length;
        std::vector<float> logits = logitsOf(*logitsLast, "logits_last", idCount);
        for (;;) {
            // Keeps the speech from ending at once. With a minimum of 2, the first two draws
            // exclude the end token and the third may pick it.
            const bool barred = static_cast<std::int64_t>(generated.size()) < C::minNewTokens;
            const std::int64_t token =
                sampleTopK(logits, topK, temperature, barred ? std::optional<std::int64_t>(*endId) : std::nullopt, rng);
            generated.push_back(token);
            if (token == *endId) break;  // the end of speech is never fed back

            *static_cast<std::int32_t*>(stepId->dataPointer()) = int32(token);
            *static_cast<std::int32_t*>(position->dataPointer()) = int32(p);
            const auto decoded = models.decode->prediction(stepInputs, *state);
            const auto stepLogits = output(*decoded, "logits");
            if (!stepLogits) throw SynthesisError::missingOutput("logits");
            logits = logitsOf(*stepLogits, "logits", idCount);
            // Position maxContext − 2 is the last the cache can take a token at.
            if (p == C::maxContext - 2) break;
            ++p;
        }
    }
    result.decodeSeconds = secondsSince(decodeStart);
    // Includes the end token and any non-speech tokens, so it can be higher than codeCount.
    result.decodedTokens = static_cast<std::int64_t>(generated.size());

    const std::vector<std::int64_t> codes = NeuTtsPrompt::extractCodes(tokenizer, generated);
    // Also keeps the codec from being called with an empty input.
    if (codes.empty()) throw SynthesisError::noSpeechGenerated();
    result.codeCount = static_cast<std::int64_t>(codes.size());

    const auto codecStart = Clock::now();
    result.samples = decodeCodes(codes);
    result.codecSeconds = secondsSince(codecStart);
    return result;
}

// One pass keeps the k largest logits in unordered slots, then a softmax over them and a single
// draw pick the token. For k = 2 and logits 1, 3, 2, the slots end up holding tokens 2 and 1. At
// temperature 1 their weights are about 0.27 and 0.73, so a draw of 0.2 returns token 2 and a draw
// of 0.5 returns token 1.
std::int64_t NeuTtsSynthesizer::sampleTopK(std::span<const float> logits, std::int64_t k, float temperature,
                                           std::optional<std::int64_t> excluding, SplitMix64& rng) {
    if (k < 1) throw std::invalid_argument("top-k sampling needs k of at least 1; got " + std::to_string(k));
    const auto slots = static_cast<std::size_t>(k);
    // A token of -1 marks a free slot, and its value of minus infinity lets any finite logit claim
    // it.
    std::vector<std::int64_t> tokens(slots, -1);
    std::vector<float> values(slots, -std::numeric_limits<float>::infinity());
    std::size_t minSlot = 0;
    // Without an exclusion this is -1, which matches no index.
    const std::int64_t skipped = excluding.value_or(-1);
    const auto count = static_cast<std::int64_t>(logits.size());
    for (std::int64_t i = 0; i < count; ++i) {
        const float value = logits[static_cast<std::size_t>(i)];
        // Strictly greater: equal values never displace a candidate, and NaN compares false.
        if (!(value > values[minSlot]) || i == skipped) continue;
        tokens[minSlot] = i;
        values[minSlot] = value;
        // The replaced slot may no longer hold the smallest value, so the minimum is searched
        // again; later logits are compared against it.
        minSlot = 0;
        for (std::size_t j = 1; j < slots; ++j) {
            if (values[j] < values[minSlot]) minSlot = j;  // the lowest slot wins a tie
        }
    }
    // Slot 0 is the first to be filled, so it is free only if nothing qualified: no logits at all,
    // or only NaN, minus infinity and the excluded id.
    if (tokens[0] < 0) throw SynthesisError::missingOutput("logits");

    // Zero and negative temperatures are raised to 1e-6, which makes the draw practically greedy:
    // a logit 0.001 below the best gets exp(-1000), which is 0 in a float.
    const float t = temperature <= 1e-6f ? 1e-6f : temperature;
    const float inverse = 1.0f / t;
    // With the maximum subtracted, the exponents of finite logits are at most 0, so exp() stays
    // within 1 and cannot overflow even at the lowest temperature.
    float m = values[0];
    for (std::size_t j = 1; j < slots; ++j) m = std::max(m, values[j]);
    std::vector<float> weights(slots);
    float sum = 0.0f;
    for (std::size_t j = 0; j < slots; ++j) {
        weights[j] = tokens[j] < 0 ? 0.0f : std::exp((values[j] - m) * inverse);
        sum += weights[j];
    }
    // Written as a negation so that a NaN sum is caught as well, for example after a logit of plus
    // infinity, where infinity minus infinity gives NaN.
    if (!(sum > 0.0f)) return tokens[0];
    for (float& weight : weights) weight /= sum;

    float u = static_cast<float>(rng.uniform());
    for (std::size_t j = 0; j < slots; ++j) {
        u -= weights[j];
        if (u <= 0.0f) return tokens[j];
    }
    // Rounding can leave u slightly above zero after the last subtraction; the last slot then
    // takes the draw.
    return tokens[slots - 1];
}

void NeuTtsSynthesizer::seedState(platform::coreml::MLState& state, const MLMultiArray& kvK, const MLMultiArray& kvV) {
    // Each of the two arrays has to cover all layers: 2 layers of 10 elements would need 20
    // values. Types and sizes are checked before the state is touched.
    constexpr std::int64_t needed = C::layerCount * C::layerCacheElements;
    checkDataType(kvK);
    checkDataType(kvV);
    checkCount(kvK, "kv_k", needed);
    checkCount(kvV, "kv_v", needed);
    try {
        ChatterboxMLSupport::seedState(state, kvK, kvV, C::layerCount, C::layerCacheElements);
    } catch (const ChatterboxError& error) {
        // The shared helper's remaining refusals: a state buffer too small, an unsupported layout.
        throw SynthesisError::missingOutput(error.message());
    }
}

// Logits and audio both pass through here, so a helper's failure reaches callers of synthesize()
// as a SynthesisError and not as another engine's type.
std::vector<float> NeuTtsSynthesizer::floatBuffer(const MLMultiArray& array) {
    checkDataType(array);
    try {
        return ChatterboxMLSupport::floatBuffer(array);
    } catch (const ChatterboxError& error) {
        throw SynthesisError::missingOutput(error.message());
    }
}

std::vector<float> NeuTtsSynthesizer::decodeCodes(const std::vector<std::int64_t>& codes) const {
    // Codes past maxCodecCodes are left out, so the audio covers the beginning of the speech. With
    // a cap of 100, 130 codes would yield audio for the first 100. The input is sized to n and
    // needs no padding.
    const std::int64_t n = std::min(static_cast<std::int64_t>(codes.size()), C::maxCodecCodes);
    const auto input = MLMultiArray::make({1, n}, MLMultiArrayDataType::int32);
    auto* values = static_cast<std::int32_t*>(input->dataPointer());
    for (std::int64_t i = 0; i < n; ++i) values[i] = int32(codes[static_cast<std::size_t>(i)]);
    const auto decoded = models_->codec->prediction(MLDictionaryFeatureProvider({{"codes", MLFeatureValue(input)}}));
    const auto audio = output(*decoded, "audio");
    if (!audio) throw SynthesisError::missingOutput("audio");
    return floatBuffer(*audio);
}

}  // namespace aurivox

/*
 * Turns prompt tokens, text tokens and prompt audio into speech. synthesize() analyses the prompt,
 * plans the sizes, encodes the tokens, runs the decoder from noise over prompt and text frames
 * together, and renders the text's frames with a vocoder. The model arrays have fixed sizes, so
 * each is zeroed, filled at the front and, where needed, masked or padded behind. predict() and
 * copyRows() surround each model call and name the failing stage. The store must have been loaded
 * beforehand, since nothing here loads the encoder or the decoder.
 */
#include "aurivox/tts/tarntts/TarnTtsSynthesizer.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <exception>
#include <limits>
#include <utility>

#include "aurivox/shared/MLMultiArrayExtensions.h"
#include "aurivox/tts/tarntts/TarnTtsConstants.h"
#include "aurivox/tts/tarntts/TarnTtsError.h"
#include "aurivox/tts/tarntts/TarnTtsGaussianNoise.h"
#include "aurivox/tts/tarntts/TarnTtsMelExtractor.h"
#include "aurivox/tts/tarntts/TarnTtsSolver.h"
#include "platform/accelerate/vDSP.h"
#include "platform/coreml/Float16.h"
#include "platform/coreml/MLDictionaryFeatureProvider.h"
#include "platform/foundation/DecimalText.h"
#include "platform/foundation/LocalizedDescription.h"

namespace aurivox {

namespace C = TarnTtsConstants;
namespace vDSP = platform::accelerate::vDSP;
using platform::coreml::MLFeatureProvider;
using platform::coreml::MLFeatureValue;
using platform::coreml::MLMultiArray;
using platform::coreml::MLMultiArrayDataType;
using platform::coreml::MLMultiArrayPtr;

namespace {

constexpr std::size_t featDim = static_cast<std::size_t>(C::featDim);
// From decoder features back to log-mel values.
constexpr float inverseFeatScale = 10.0F;

std::string bracketed(const std::vector<std::int64_t>& values) {
    std::string text = "[";
    for (std::size_t i = 0; i < values.size(); ++i) {
        if (i > 0) text += ", ";
        text += std::to_string(values[i]);
    }
    return text + "]";
}

// The multi-array output of that name, or null.
MLMultiArrayPtr outputArray(const MLFeatureProvider& outputs, const std::string& name) {
    const auto value = outputs.featureValue(name);
    return value ? value->multiArrayValue() : nullptr;
}

// The cast is unchecked: it is meant for arrays made here as float32, or, in copyRows(), for one
// whose element type was just tested.
float* floats(const MLMultiArray& array) { return static_cast<float*>(array.dataPointer()); }

// The prompt as the decoder sees it: at most its first five seconds, a quiet one raised to the
// target loudness (the speech is lowered back at the end), analysed into log-mel frames.
struct Prompt {
    // One entry per mel frame, so its size is P.
    std::vector<TarnTtsMelExtractor::Frame> mel;
    // Loudness of the kept samples before any raising, needed to undo the gain at the end.
    float rms = 0;
    bool raised = false;
};

Prompt analysedPrompt(std::span<const float> audio) {
    // The cut comes before the loudness is measured, so rms and mel describe the same samples and
    // a loud passage after the limit has no influence.
    const auto maxSamples = static_cast<std::size_t>(C::maxPromptSeconds * static_cast<double>(C::melSampleRate));
    const std::size_t kept = std::min(audio.size(), maxSamples);
    std::vector<float> samples(audio.begin(), audio.begin() + static_cast<std::ptrdiff_t>(kept));

    Prompt prompt;
    const float meanSquare = vDSP::measqv(samples.data(), samples.size());
    // The negated test catches a NaN mean as well as 0, and keeps the division by rms below from
    // dividing by zero.
    if (!(meanSquare > 0)) throw TarnTtsError::invalidPromptAudio("prompt audio is silent");
    prompt.rms = std::sqrt(meanSquare);
    prompt.raised = prompt.rms < C::targetRms;
    // A prompt at or above the target is left alone. If the target were 0.1, a prompt with rms
    // 0.05 would be doubled here and the finished speech halved.
    if (prompt.raised) vDSP::vsmul(samples.data(), C::targetRms / prompt.rms, samples.data(), samples.size());

    prompt.mel = TarnTtsMelExtractor().extract(samples);
    if (prompt.mel.empty()) throw TarnTtsError::invalidPromptAudio("prompt too short for one mel frame");
    return prompt;
}

// The sizes of one synthesis, each checked against what the models are compiled for.
struct Plan {
    std::int64_t tokens = 0;     // N: prompt ids, then text ids; one pad slot follows them
    std::int64_t features = 0;   // F = P + G
    std::int64_t generated = 0;  // G
    std::int64_t bucket = 0;     // the vocoder's frames
};

Plan planned(std::int64_t promptFrames, std::int64_t promptTokens, std::int64_t textTokens, float speed) {
    Plan plan;
    // N may reach maxTokens − 1 at most, because the encoder's row N must still exist to supply
    // the pad slot's embedding.
    plan.tokens = promptTokens + textTokens;
    if (plan.tokens > C::maxTokens - 1) {
        throw TarnTtsError::inputTooLong("prompt + text tokens " + std::to_string(plan.tokens) + " + pad slot > " +
                                         std::to_string(C::maxTokens));
    }
    // The text gets the prompt's frames per token, divided by the speed.
    plan.features = TarnTtsSolver::featuresLength(promptFrames, promptTokens, textTokens, static_cast<double>(speed));
    plan.generated = plan.features - promptFrames;
    if (plan.features > C::maxFrames) {
        throw TarnTtsError::inputTooLong(TarnTtsSolver::featuresLengthText(std::to_string(plan.features)));
    }
    // The audio is one frame shorter than G, so a single generated frame would give no samples. An
    // infinite speed, which passes the check in synthesize(), also ends here with G = 0.
    if (plan.generated < 2) {
        throw TarnTtsError::tokenizerFailed("estimated only " + std::to_string(plan.generated) +
                                            " generated frames \u2014 text too short");
    }
    // Taking the first bucket that fits finds the smallest one only while vocoderBuckets is in
    // ascending order; the error text's use of back() relies on that too. With buckets of 282 and
    // 555, 282 frames take the first and 300 the second.
    const auto bucket = std::find_if(C::vocoderBuckets.begin(), C::vocoderBuckets.end(),
                                     [&](std::int64_t frames) { return frames >= plan.generated; });
    if (bucket == C::vocoderBuckets.end()) {
        throw TarnTtsError::inputTooLong("generated frames " + std::to_string(plan.generated) +
                                         " exceed the largest vocoder bucket (" +
                                         std::to_string(C::vocoderBuckets.back()) + ")");
    }
    plan.bucket = *bucket;
    return plan;
}

}  // namespace

TarnTtsSynthesizer::TarnTtsSynthesizer(AppLogger logger, std::shared_ptr<TarnTtsModelStore> store)
    : logger_(std::move(logger)), store_(std::move(store)) {}

// Callers count on the zeros: they write just the front of most arrays, and a mask value of 0
// marks a position in use. Any failure to allocate is reported as inferenceFailed of the stage
// "allocation".
MLMultiArrayPtr TarnTtsSynthesizer::makeArray(std::vector<std::int64_t> shape, MLMultiArrayDataType dataType) {
    try {
        auto array = MLMultiArray::make(std::move(shape), dataType);
        resetData(*array, 0);
        return array;
    } catch (...) {
        throw TarnTtsError::inferenceFailed("allocation",
                                            platform::foundation::localizedDescription(std::current_exception()));
    }
}

// Building the input provider sits inside the try as well, so a bad input and a failed prediction
// both surface as inferenceFailed with the stage's name.
std::shared_ptr<MLFeatureProvider> TarnTtsSynthesizer::predict(const std::string& stage,
                                                               const platform::coreml::MLModel& model, Inputs inputs) {
    try {
        const platform::coreml::MLDictionaryFeatureProvider provider(std::move(inputs));
        return model.prediction(provider);
    } catch (...) {
        throw TarnTtsError::inferenceFailed(stage,
                                            platform::foundation::localizedDescription(std::current_exception()));
    }
}

// Copies the first rowCount × rowLength values of the last two dimensions into a tightly packed
// buffer, with leading dimensions held at index 0. Model outputs may have padded rows: at a row
// stride of 128 and a rowLength of 100, row 1 is read from element 128 and written to element 100.
// `into` must have room for rowCount × rowLength floats.
void TarnTtsSynthesizer::copyRows(const MLMultiArray& from, float* into, std::int64_t rowCount, std::int64_t rowLength,
                                  const std::string& stage) {
    const auto& shape = from.shape();
    const auto& strides = from.strides();
    const std::size_t rank = shape.size();
    const MLMultiArrayDataType type = from.dataType();
    const bool floating = type == MLMultiArrayDataType::float32 || type == MLMultiArrayDataType::float16 ||
                          type == MLMultiArrayDataType::float64;
    // An array without elements (a leading extent of 0) has no first rows to read either.
    const bool empty = from.count() == 0 && rowCount > 0 && rowLength > 0;
    // The rank test has to precede the shape tests: with fewer than two dimensions, rank − 2 would
    // wrap around as an unsigned number and index outside the shape.
    if (!floating || rank < 2 || shape.back() < rowLength || shape[rank - 2] < rowCount || empty) {
        throw TarnTtsError::inferenceFailed(
            stage, "unexpected output layout: shape " + bracketed(shape) + " strides " + bracketed(strides) +
                       " dtype " + std::to_string(static_cast<int>(type)) + " for " + std::to_string(rowCount) +
                       "\u00d7" + std::to_string(rowLength) + " read");
    }
    const std::int64_t rowStride = strides[rank - 2];
    const std::int64_t columnStride = strides.back();
    if (type == MLMultiArrayDataType::float32 && columnStride == 1) {
        // Arguments after the pointers are columns, rows, source row stride and destination row
        // stride, so padding between source rows is dropped in one call.
        vDSP::mmov(floats(from), into, static_cast<std::size_t>(rowLength), static_cast<std::size_t>(rowCount),
                   static_cast<std::size_t>(rowStride), static_cast<std::size_t>(rowLength));
        return;
    }
    if (type == MLMultiArrayDataType::float16 && columnStride == 1) {
        const auto* halves = static_cast<const std::uint16_t*>(from.dataPointer());
        // Converted row by row, because a single run over everything would take the padding
        // between rows for values.
        for (std::int64_t i = 0; i < rowCount; ++i) {
            platform::coreml::Float16::convert(halves + i * rowStride, into + i * rowLength,
                                               static_cast<std::size_t>(rowLength));
        }
        return;
    }
    // Any other layout element by element, each value through its element type.
    for (std::int64_t i = 0; i < rowCount; ++i) {
        for (std::int64_t j = 0; j < rowLength; ++j) {
            into[i * rowLength + j] = static_cast<float>(from.valueAtStorageOffset(i * rowStride + j * columnStride));
        }
    }
}

// Buffers and arrays are local to the call. Cheap input checks come first, then the prompt
// analysis, whose frame count the plan needs; sizes that don't fit are refused before a model
// runs.
TarnTtsSynthesisResult TarnTtsSynthesizer::synthesize(const std::vector<std::int64_t>& promptTokenIds,
                                                      const std::vector<std::int64_t>& textTokenIds,
                                                      std::span<const float> promptAudio24k, float speed,
                                                      std::uint64_t seed) const {
    if (promptTokenIds.empty()) throw TarnTtsError::tokenizerFailed("prompt produced no tokens");
    if (textTokenIds.empty()) throw TarnTtsError::tokenizerFailed("text produced no tokens");
    if (promptAudio24k.empty()) throw TarnTtsError::invalidPromptAudio("no samples");
    // Written as a negation so that NaN is refused along with 0 and negative speeds.
    if (!(speed > 0)) {
        throw TarnTtsError::invalidPromptAudio("speed must be > 0 (got " + platform::foundation::decimalText(speed) +
                                               ")");
    }

    const Prompt prompt = analysedPrompt(promptAudio24k);
    const auto promptFrames = static_cast<std::int64_t>(prompt.mel.size());
    const Plan plan = planned(promptFrames, static_cast<std::int64_t>(promptTokenIds.size()),
                              static_cast<std::int64_t>(textTokenIds.size()), speed);
    const std::int64_t tokens = plan.tokens;
    const std::int64_t features = plan.features;
    const std::int64_t generated = plan.generated;
    const std::int64_t bucket = plan.bucket;
    const auto& mel = prompt.mel;

    const MLMultiArrayPtr tokenArray = makeArray({1, C::maxTokens}, MLMultiArrayDataType::int32);
    const MLMultiArrayPtr tokenMask = makeArray({1, C::maxTokens}, MLMultiArrayDataType::float32);
    auto* ids = static_cast<std::int32_t*>(tokenArray->dataPointer());
    std::int64_t position = 0;
    for (const auto* part : {&promptTokenIds, &textTokenIds}) {
        for (const std::int64_t id : *part) {
            // Without this check the cast to 32 bits could turn an outsized id into a different
            // token.
            if (id < std::numeric_limits<std::int32_t>::min() || id > std::numeric_limits<std::int32_t>::max()) {
                throw TarnTtsError::tokenizerFailed("token id " + std::to_string(id) +
                                                    " is outside the signed 32-bit range");
            }
            // position ends at N, which planned() kept below maxTokens, so the writes stay inside
            // the array; the slots behind keep id 0.
            ids[position++] = static_cast<std::int32_t>(id);
        }
    }
    // 1 marks padding. With N = 40, slots 0–39 stay 0 and slot 40, the pad slot, is the first one
    // masked, though its embedding is still used.
    std::fill(floats(*tokenMask) + tokens, floats(*tokenMask) + C::maxTokens, 1.0F);

    // One embedding per token and the pad slot's: rows 0 … N.
    const auto encoder = store_->textEncoder();
    const auto encoded = predict("TextEncoder", *encoder,
                                 {{"tokens", MLFeatureValue(tokenArray)}, {"padding_mask", MLFeatureValue(tokenMask)}});
    const MLMultiArrayPtr embeds = outputArray(*encoded, "token_embeds");
    if (!embeds) throw TarnTtsError::inferenceFailed("TextEncoder", "no token_embeds");
    // N + 1 rows, since tokensIndex() hands out the values 0 to N and each is used as a row number
    // below.
    std::vector<float> embeddings(static_cast<std::size_t>(tokens + 1) * featDim);
    copyRows(*embeds, embeddings.data(), tokens + 1, C::featDim, "TextEncoder");

    // The frames are spread evenly over all tokens, prompt frames included, so prompt tokens land on
    // the early frames and text tokens on the later ones; the frames left over take the pad slot's
    // embedding.
    const MLMultiArrayPtr textCondition = makeArray({1, C::maxFrames, C::featDim}, MLMultiArrayDataType::float32);
    const MLMultiArrayPtr speechCondition = makeArray({1, C::maxFrames, C::featDim}, MLMultiArrayDataType::float32);
    const MLMultiArrayPtr frameMask = makeArray({1, C::maxFrames}, MLMultiArrayDataType::float32);
    const std::vector<std::int64_t> tokenOfFrame = TarnTtsSolver::tokensIndex(tokens, features);
    for (std::size_t f = 0; f < tokenOfFrame.size(); ++f) {
        vDSP::mmov(embeddings.data() + static_cast<std::size_t>(tokenOfFrame[f]) * featDim,
                   floats(*textCondition) + f * featDim, featDim);
    }
    // Rows from P on keep their zeros: the decoder gets mel values for the prompt and none for the
    // frames it has to generate. P is below F and F at most maxFrames, so the rows fit.
    for (std::size_t f = 0; f < mel.size(); ++f) {
        vDSP::vsmul(mel[f].data(), C::featScale, floats(*speechCondition) + f * featDim, featDim);
    }
    // Same convention as the token mask: 0 for the F frames in use, 1 for the rest.
    std::fill(floats(*frameMask) + features, floats(*frameMask) + C::maxFrames, 1.0F);

    // Every frame, the prompt's too, starts as noise.
    const std::size_t stateCount = static_cast<std::size_t>(features) * featDim;
    // Holds exactly F rows of featDim values without padding, the same row layout as the decoder's
    // arrays, so it can be copied to their front as one block.
    std::vector<float> state(stateCount);
    TarnTtsGaussianNoise(seed).fill(state);

    // The decoder's arrays, made once and refilled for each step.
    const MLMultiArrayPtr stateArray = makeArray({1, C::maxFrames, C::featDim}, MLMultiArrayDataType::float32);
    const MLMultiArrayPtr timeArray = makeArray({1}, MLMultiArrayDataType::float32);
    const MLMultiArrayPtr guidance = makeArray({1}, MLMultiArrayDataType::float32);
    floats(*guidance)[0] = C::guidanceScale;
    const std::vector<double> times = TarnTtsSolver::timeSteps(C::numSteps, C::tShift);
    const auto decoder = store_->fmDecoder();

    std::vector<float> velocity(stateCount);
    std::vector<float> scratch(stateCount);
    // Steps run in order, each starting from the state the last one left. Between steps just the
    // time and the state change; conditions, guidance and mask are set once.
    for (std::int64_t k = 0; k < C::numSteps; ++k) {
        const std::string stage = "FmDecoder step " + std::to_string(k);
        const auto tCur = static_cast<float>(times[static_cast<std::size_t>(k)]);
        const auto tNext = static_cast<float>(times[static_cast<std::size_t>(k + 1)]);
        floats(*timeArray)[0] = tCur;
        // Needed for each step because the update below changes `state`, not the array the model
        // reads. Rows from F on stay zero.
        vDSP::mmov(state.data(), floats(*stateArray), stateCount);
        const auto out = predict(stage, *decoder,
                                 {{"t", MLFeatureValue(timeArray)},
                                  {"x", MLFeatureValue(stateArray)},
                                  {"text_condition", MLFeatureValue(textCondition)},
                                  {"speech_condition", MLFeatureValue(speechCondition)},
                                  {"guidance_scale", MLFeatureValue(guidance)},
                                  {"padding_mask", MLFeatureValue(frameMask)}});
        const MLMultiArrayPtr v = outputArray(*out, "v");
        if (!v) throw TarnTtsError::inferenceFailed(stage, "no v output");
        // Reads F rows and leaves out those of the masked frames, so velocity matches the state
        // element by element as the update expects.
        copyRows(*v, velocity.data(), features, C::featDim, stage);
        // On the last step the update returns its estimate for time 1 directly, so after the loop
        // `state` holds finished decoder features.
        TarnTtsSolver::anchorEulerUpdate(state, velocity, tCur, tNext, k == C::numSteps - 1, scratch);
    }

    // The generated frames, channel-major and back on the log-mel scale; the bucket's
    // remaining frames are silence at the mel floor. The prompt's frames are not rendered.
    const MLMultiArrayPtr vocoderInput = makeArray({1, C::featDim, bucket}, MLMultiArrayDataType::float32);
    const auto generatedFrames = static_cast<std::size_t>(generated);
    const auto bucketFrames = static_cast<std::size_t>(bucket);
    // Skips the prompt's P rows. With P = 100 and F = 300, the 200 rows from row 100 on are
    // rendered.
    float* generatedState = state.data() + static_cast<std::size_t>(promptFrames) * featDim;
    // Undoes the scale given to the prompt's mel on its way in, so inverseFeatScale and
    // C::featScale have to be changed together.
    vDSP::vsmul(generatedState, inverseFeatScale, generatedState, generatedFrames * featDim);
    // From G rows of featDim values to featDim rows of G values. scratch is free again after the
    // loop and large enough, since G is below F.
    vDSP::mtrans(generatedState, scratch.data(), featDim, generatedFrames);
    float* melRows = floats(*vocoderInput);
    // Rows widen from G to the bucket's length: with G = 300 and a bucket of 555, channel c moves
    // from offset c·300 to c·555, which leaves 255 values per channel for the fill below.
    vDSP::mmov(scratch.data(), melRows, generatedFrames, featDim, generatedFrames, bucketFrames);
    for (std::size_t c = 0; c < featDim; ++c) {
        // The zeros from makeArray() would not do as silence, because 0 on a log scale stands for
        // a magnitude of 1.
        std::fill(melRows + c * bucketFrames + generatedFrames, melRows + (c + 1) * bucketFrames, C::logMelFloorValue);
    }

    // 512 samples per generated frame, less one frame.
    const std::string vocoderStage = "Vocoder" + std::to_string(bucket);
    // The first request for a bucket may block here while the store loads its model.
    const auto vocoder = store_->vocoder(bucket);
    const auto rendered = predict(vocoderStage, *vocoder, {{"mel", MLFeatureValue(vocoderInput)}});
    const MLMultiArrayPtr audio = outputArray(*rendered, "audio");
    if (!audio) throw TarnTtsError::inferenceFailed(vocoderStage, "no audio output");
    // The samples are expected along the last dimension. An output with fewer than two dimensions
    // gets a length here but is then refused by copyRows().
    const std::int64_t available = audio->shape().empty() ? audio->count() : audio->shape().back();
    // For G = 300 this asks for 299 × 512 = 153088 samples, which also leaves out the sound of the
    // bucket's padding. The minimum accepts a shorter output instead of letting copyRows() fail on
    // it.
    const std::int64_t sampleCount = std::min(available, (generated - 1) * C::hop48k);
    TarnTtsSynthesisResult result;
    result.samples.resize(static_cast<std::size_t>(std::max<std::int64_t>(sampleCount, 0)));
    copyRows(*audio, result.samples.data(), 1, sampleCount, vocoderStage);

    // Clipped, then as loud as the prompt was.
    vDSP::vclip(result.samples.data(), -1.0F, 1.0F, result.samples.data(), result.samples.size());
    // The gain is below 1, because a raised prompt had an rms under the target, so the samples
    // stay within the clipped range. Clipping first means that peaks are judged at the raised
    // level.
    if (prompt.raised)
        vDSP::vsmul(result.samples.data(), prompt.rms / C::targetRms, result.samples.data(), result.samples.size());

    logger_.info("TarnTTS synth: prompt " + std::to_string(promptFrames) + " frames, generated " +
                 std::to_string(generated) + " frames (bucket " + std::to_string(bucket) + "), " +
                 std::to_string(sampleCount) + " samples @48kHz");
    // sampleRate is not set here; it keeps the struct's default, the output rate.
    result.promptFrames = promptFrames;
    result.generatedFrames = generated;
    result.featuresLength = features;
    return result;
}

}  // namespace aurivox

/*
 * Runs the stage models in a fixed order and reshapes each result for the next. Text features,
 * BERT features and the reference style come first; the sampler turns the BERT features, the
 * reference style and seeded noise into a second style, and the two are blended. The prosodic half
 * drives durations and pitch, the acoustic half the two decoders. Durations build the alignment
 * that carries token features onto frames, and from there on lengths are counted in frames.
 * Intermediate results live in local vectors, and outputs are mostly checked by value count before
 * use.
 */
#include "aurivox/tts/styletts2/pipeline/synthesize/StyleTTS2Synthesizer.h"

#include <algorithm>
#include <map>
#include <utility>

#include "aurivox/shared/LogCategory.h"
#include "aurivox/tts/styletts2/StyleTTS2Constants.h"
#include "aurivox/tts/styletts2/StyleTTS2Error.h"
#include "aurivox/tts/styletts2/pipeline/sampler/StyleTTS2NoiseSource.h"
#include "aurivox/tts/styletts2/pipeline/synthesize/StyleTTS2GlueOps.h"
#include "aurivox/tts/styletts2/pipeline/synthesize/StyleTTS2MultiArray.h"
#include "platform/coreml/MLDictionaryFeatureProvider.h"

namespace aurivox {

using platform::coreml::MLDictionaryFeatureProvider;
using platform::coreml::MLFeatureProvider;
using platform::coreml::MLFeatureValue;
using platform::coreml::MLModel;
using platform::coreml::MLMultiArray;
using platform::coreml::MLMultiArrayDataType;
using platform::coreml::MLMultiArrayPtr;
using Shape = StyleTTS2MultiArray::Shape;
using K = StyleTTS2Constants;

namespace {

constexpr std::int64_t style = K::styleDim;
constexpr std::int64_t half = K::refSplit;
// The decoder stages exchange [1, 512, 2 · frames]; this width is both checked on the output of
// decoder_pre and declared on the input of decoder_upsample.
constexpr std::int64_t decoderChannels = 512;
// The first step draws from noise_init, so 5 steps would need 4 auxiliary blocks.
constexpr std::int64_t auxiliaryBlocks = K::diffusionSteps - 1;

using Inputs = std::map<std::string, MLFeatureValue>;

std::string values(std::size_t count) { return std::to_string(count) + " values"; }

// One prediction; a failure becomes inferenceFailed for the stage.
std::shared_ptr<MLFeatureProvider> predict(const MLModel& model, Inputs inputs, const std::string& stage) {
    // Built outside the try block, so only an exception from the prediction itself is reported as
    // a failure of the stage.
    const MLDictionaryFeatureProvider provider(std::move(inputs));
    try {
        return model.prediction(provider);
    } catch (const std::exception& error) {
        throw StyleTTS2Error::inferenceFailed(stage, error.what());
    }
}

// The first output of a one-output stage: the smallest name of the description.
MLMultiArrayPtr firstOutput(const MLModel& model, const MLFeatureProvider& outputs, const std::string& stage) {
    const auto& described = model.modelDescription().outputDescriptionsByName;
    MLMultiArrayPtr array;
    if (!described.empty()) {
        if (const auto value = outputs.featureValue(described.begin()->first)) array = value->multiArrayValue();
    }
    if (!array) throw StyleTTS2Error::inferenceFailed(stage, "no output value");
    return array;
}

// The outputs of a multi-output stage in ascending name order; exactly `expected` of them.
std::vector<MLMultiArrayPtr> sortedOutputs(const MLModel& model, const MLFeatureProvider& outputs,
                                           std::size_t expected, const std::string& stage) {
    const auto names = StyleTTS2Synthesizer::orderedOutputs(model);
    // Callers pick outputs by position, so an extra or missing name would silently shift the
    // meaning of the others.
    if (names.size() != expected) {
        throw StyleTTS2Error::inferenceFailed(stage, "expected " + std::to_string(expected) + " outputs, got " +
                                                         std::to_string(names.size()));
    }
    std::vector<MLMultiArrayPtr> arrays;
    for (const auto& name : names) {
        const auto value = outputs.featureValue(name);
        if (!value || !value->multiArrayValue()) throw StyleTTS2Error::inferenceFailed(stage, "missing output value");
        arrays.push_back(value->multiArrayValue());
    }
    return arrays;
}

// How many values per token (or padded position) an output holds; its count must be a whole,
// positive multiple of `per`.
std::int64_t channelsOf(const std::vector<float>& output, std::int64_t per, const std::string& stage) {
    // Zero is tested apart because 0 % per is 0 and would pass as zero channels. `per` must not be
    // 0. As an example, 5120 values for 10 tokens give 512 channels.
    const auto count = static_cast<std::int64_t>(output.size());
    if (count == 0 || count % per != 0) {
        throw StyleTTS2Error::invalidTensorShape(stage, "a whole multiple of " + std::to_string(per) + " values",
                                                 values(output.size()));
    }
    return count / per;
}

// Compares the number of values only, so an output with the right count but other dimensions
// passes.
void requireCount(const std::vector<float>& output, std::int64_t expected, const std::string& stage,
                  const std::string& expectedText) {
    if (static_cast<std::int64_t>(output.size()) != expected) {
        throw StyleTTS2Error::invalidTensorShape(stage, expectedText, values(output.size()));
    }
}

MLFeatureValue feature(MLMultiArrayPtr array) { return MLFeatureValue(std::move(array)); }

MLFeatureValue floats(const std::vector<float>& data, const Shape& shape) {
    return feature(StyleTTS2MultiArray::makeFloat32(data, shape));
}

// A float32 array of `shape` whose values are the next draws of the source, written in place.
MLFeatureValue noise(StyleTTS2NoiseSource& source, const Shape& shape, std::size_t count) {
    // The raw write treats the memory as one dense run, so `count` must equal the product of the
    // extents in `shape`.
    auto array = MLMultiArray::make(shape, MLMultiArrayDataType::float32);
    source.fillGaussians(static_cast<float*>(array->dataPointer()), count);
    return feature(std::move(array));
}

// The two outputs have different lengths: bertDur keeps all T padded positions for the sampler,
// while dEn is cut to the N real tokens for the duration predictor.
struct BertOutputs {
    std::vector<float> bertDur;  // T × Cb
    std::int64_t bertChannels = 0;
    std::vector<float> dEn;      // Cd × N
    std::int64_t dEnChannels = 0;
};

}  // namespace

StyleTTS2Synthesizer::StyleTTS2Synthesizer(std::shared_ptr<StyleTTS2ModelStore> store)
    : logger_(LogCategory::styleTTS2Synthesizer), store_(std::move(store)) {}

std::vector<std::string> StyleTTS2Synthesizer::orderedOutputs(const MLModel& model) {
    // The description's map is ordered by name, which is plain ascending string order.
    std::vector<std::string> names;
    for (const auto& entry : model.modelDescription().outputDescriptionsByName) names.push_back(entry.first);
    return names;
}

std::vector<float> StyleTTS2Synthesizer::synthesize(const std::vector<std::int32_t>& tokenIds,
                                                    const std::vector<float>& referenceMel,
                                                    std::int64_t referenceMelFrames, float alpha, float beta,
                                                    std::uint64_t noiseSeed, std::stop_token stop) {
    const auto n = static_cast<std::int64_t>(tokenIds.size());
    // Channel counts are found by dividing by the token count, so there must be a token.
    if (n == 0) throw StyleTTS2Error::invalidTensorShape("synthesize", "at least 1 token id", "0 token ids");
    // n is the real token count and t the padded one. Both the BERT and sampler models are picked
    // by n but receive inputs shaped with t, so t must agree with the model that the store returns
    // for n.
    const std::int64_t t = n <= K::defaultBertTokens ? K::defaultBertTokens : StyleTTS2ModelStore::resolveBucket(n);
    // Checked before any model runs, so a bad mel does not cost the text encoder and BERT passes
    // first.
    if (referenceMelFrames < 1 || static_cast<std::int64_t>(referenceMel.size()) != K::melNMels * referenceMelFrames) {
        throw StyleTTS2Error::invalidTensorShape(
            "ref_encoder", "80 × " + std::to_string(referenceMelFrames) + " mel values", values(referenceMel.size()));
    }

    // Text encoder, at the real length.
    std::vector<float> tEn;
    {
        // Each stage has its own block, so the local model handle and raw outputs go out of scope
        // before the next stage starts.
        const auto model = store_->textEncoder();
        // text_mask is all zeros for real tokens, whereas BERT's attention_mask below has ones for
        // them; the two conventions must not be mixed up.
        const auto out = predict(*model,
                                 {{"tokens", feature(StyleTTS2MultiArray::makeInt32(tokenIds, {1, n}))},
                                  {"input_lengths", feature(StyleTTS2MultiArray::makeInt32({static_cast<std::int32_t>(n)}, {1}))},
                                  {"text_mask", floats(std::vector<float>(static_cast<std::size_t>(n), 0.0f), {1, n})}},
                                 "text_encoder");
        tEn = StyleTTS2MultiArray::extractFloats(*firstOutput(*model, *out, "text_encoder"));
    }
    // The width is derived from the count instead of being fixed here. tEn is later used as
    // channels × n, the layout that matmulAligned expects.
    const std::int64_t textChannels = channelsOf(tEn, n, "text_encoder");

    // BERT, at the padded length: ids then zeros, a mask of N ones then zeros.
    BertOutputs bert;
    {
        // The stop token goes to the store's bucket lookups, here and for the sampler; the code
        // between the stages does not test it.
        const auto model = store_->bertModel(n, stop);
        std::vector<std::int32_t> padded(tokenIds);
        padded.resize(static_cast<std::size_t>(t), 0);
        std::vector<std::int32_t> mask(static_cast<std::size_t>(t), 0);
        std::fill(mask.begin(), mask.begin() + n, 1);
        const auto out = predict(*model,
                                 {{"tokens", feature(StyleTTS2MultiArray::makeInt32(padded, {1, t}))},
                                  {"attention_mask", feature(StyleTTS2MultiArray::makeInt32(mask, {1, t}))}},
                                 "bert");
        // Ascending name order decides which output is which: the first holds the features for the
        // sampler, the second d_en. Renaming model outputs can swap them without an error from the
        // count check.
        const auto outputs = sortedOutputs(*model, *out, 2, "bert");
        bert.bertDur = StyleTTS2MultiArray::extractFloats(*outputs[0]);
        bert.bertChannels = channelsOf(bert.bertDur, t, "bert");
        const Shape raw = StyleTTS2MultiArray::shape(*outputs[1]);
        // Unlike the other outputs, this one is cut along its last axis, so the actual layout
        // matters and not just the count. The copy below reads only the first batch entry.
        if (raw.size() != 3 || raw[2] != t || raw[0] < 1 || raw[1] < 1) {
            throw StyleTTS2Error::invalidTensorShape("bert.d_en", "[1, C, " + std::to_string(t) + "]",
                                                     StyleTTS2MultiArray::shapeText(raw));
        }
        const auto rawValues = StyleTTS2MultiArray::extractFloats(*outputs[1]);
        bert.dEnChannels = raw[1];
        bert.dEn.resize(static_cast<std::size_t>(bert.dEnChannels * n));
        for (std::int64_t c = 0; c < bert.dEnChannels; ++c) {
            // Keeps the first n of each channel's t positions. With t = 8 and n = 3, channel 1 is
            // read from index 8 and written at index 3, which drops the five padded positions.
            std::copy_n(rawValues.begin() + c * t, n, bert.dEn.begin() + c * n);
        }
    }

    // Reference style.
    std::vector<float> refS;
    {
        const auto model = store_->refEncoder();
        const auto out = predict(*model, {{"mel", floats(referenceMel, {1, 1, K::melNMels, referenceMelFrames})}},
                                 "ref_encoder");
        refS = StyleTTS2MultiArray::extractFloats(*firstOutput(*model, *out, "ref_encoder"));
    }
    // The sampler input and the blend both need the full style length, and checking here names the
    // encoder in the error.
    requireCount(refS, style, "ref_encoder", "256 values");

    // Sampled style: one initial noise block, then one block per sampler step after the first.
    std::vector<float> sPred;
    {
        const auto model = store_->samplerModel(n, stop);
        // One source feeds both noise inputs, so the auxiliary blocks continue the stream where
        // noise_init stopped. Drawing them in the other order would change the speech for a given
        // seed.
        StyleTTS2NoiseSource source(noiseSeed);
        Inputs inputs;
        inputs.emplace("noise_init", noise(source, {1, 1, style}, style));
        inputs.emplace("noises_aux", noise(source, {auxiliaryBlocks, 1, 1, style}, auxiliaryBlocks * style));
        // Passed with its padding still in place, as the sampler input is shaped by t and not by
        // n.
        inputs.emplace("embedding", floats(bert.bertDur, {1, t, bert.bertChannels}));
        inputs.emplace("features", floats(refS, {1, style}));
        const auto out = predict(*model, std::move(inputs), "fused_diffusion_sampler");
        sPred = StyleTTS2MultiArray::extractFloats(*firstOutput(*model, *out, "fused_diffusion_sampler"));
    }
    requireCount(sPred, style, "fused_diffusion_sampler", "256 values");

    // From here on the two raw styles are no longer used: ref128 goes to the decoders, s128 to the
    // duration and pitch stages.
    const auto mixed = StyleTTS2GlueOps::blendStyle(sPred, refS, alpha, beta);

    // Durations.
    std::vector<float> d;
    std::vector<std::int64_t> durations;
    {
        const auto model = store_->durationPredictor();
        const auto out =
            predict(*model,
                    {{"d_en", floats(bert.dEn, {1, bert.dEnChannels, n})},
                     {"s", floats(mixed.s128, {1, half})},
                     {"text_mask", floats(std::vector<float>(static_cast<std::size_t>(n), 0.0f), {1, n})}},
                    "duration_predictor");
        // Again the name order assigns the roles: token features first, duration logits second.
        const auto outputs = sortedOutputs(*model, *out, 2, "duration_predictor");
        d = StyleTTS2MultiArray::extractFloats(*outputs[0]);
        durations = StyleTTS2GlueOps::roundDurations(*outputs[1]);
        // roundDurations takes its token count from the logits' own shape, so it has to be
        // compared with n. The alignment gets one row per duration, and those rows must pair up
        // with the n feature columns.
        if (static_cast<std::int64_t>(durations.size()) != n) {
            throw StyleTTS2Error::invalidTensorShape("duration_logits", "[1, " + std::to_string(n) + ", C]",
                                                     StyleTTS2MultiArray::shapeText(outputs[1]->shape()));
        }
    }
    // d is laid out as tokens × channels, unlike tEn, and is therefore transposed before its
    // product with the alignment.
    const std::int64_t predictorChannels = channelsOf(d, n, "duration_predictor");

    // Each duration is at least 1 and n is at least 1, so `frames` is never 0 and hifiganShift
    // always has a first frame to repeat.
    const auto alignment = StyleTTS2GlueOps::buildAlignmentMatrix(durations);
    const std::int64_t frames = alignment.totalFrames;
    logger_.info("StyleTTS2 alignment: " + std::to_string(n) + " tokens \u2192 " + std::to_string(frames) + " frames");

    // Token features spread over their frames, then moved one frame later for the decoder.
    auto en = StyleTTS2GlueOps::matmulAligned(StyleTTS2GlueOps::transposeLast2D(d, n, predictorChannels),
                                              predictorChannels, n, alignment.matrix, frames);
    // Uses the same alignment as `en`, so both feature sets have the same frame count and the same
    // token boundaries.
    auto asr = StyleTTS2GlueOps::matmulAligned(tEn, textChannels, n, alignment.matrix, frames);
    // Both sets move together; shifting just one would put pitch and decoder features one frame
    // apart.
    if (K::applyHifiganAsrShift) {
        en = StyleTTS2GlueOps::hifiganShift(en, predictorChannels, frames);
        asr = StyleTTS2GlueOps::hifiganShift(asr, textChannels, frames);
    }

    // Pitch, energy and the harmonic source.
    std::vector<float> f0, energy, har;
    {
        const auto model = store_->fusedF0nHarSource();
        const auto out = predict(*model,
                                 {{"en", floats(en, {1, predictorChannels, frames})}, {"s", floats(mixed.s128, {1, half})}},
                                 "fused_f0n_har_source");
        // In ascending name order the three outputs are taken as pitch, energy and harmonic
        // source.
        const auto outputs = sortedOutputs(*model, *out, 3, "fused_f0n_har_source");
        f0 = StyleTTS2MultiArray::extractFloats(*outputs[0]);
        energy = StyleTTS2MultiArray::extractFloats(*outputs[1]);
        har = StyleTTS2MultiArray::extractFloats(*outputs[2]);
    }

    std::vector<float> xPre;
    {
        // The pitch and energy lengths are taken from the arrays themselves, not computed from
        // `frames`. The harmonic source is not needed here and goes straight to the upsampling
        // decoder.
        const auto model = store_->decoderPre();
        const auto out = predict(*model,
                                 {{"asr", floats(asr, {1, textChannels, frames})},
                                  {"f0_pred", floats(f0, {1, static_cast<std::int64_t>(f0.size())})},
                                  {"n_pred", floats(energy, {1, static_cast<std::int64_t>(energy.size())})},
                                  {"ref", floats(mixed.ref128, {1, half})}},
                                 "decoder_pre");
        xPre = StyleTTS2MultiArray::extractFloats(*firstOutput(*model, *out, "decoder_pre"));
    }
    // The stage doubles the time resolution: 100 frames must give 512 · 200 = 102400 values. The
    // next input is declared with this very shape.
    requireCount(xPre, decoderChannels * 2 * frames, "decoder_pre", "[1, 512, " + std::to_string(2 * frames) + "]");

    std::vector<float> samples;
    {
        // Receives the same acoustic half as decoder_pre, so both decoder stages follow one
        // blended style.
        const auto model = store_->decoderUpsample();
        const auto out = predict(*model,
                                 {{"x_pre", floats(xPre, {1, decoderChannels, 2 * frames})},
                                  {"ref", floats(mixed.ref128, {1, half})},
                                  {"har_source", floats(har, {1, 1, static_cast<std::int64_t>(har.size())})}},
                                 "decoder_upsample");
        samples = StyleTTS2MultiArray::extractFloats(*firstOutput(*model, *out, "decoder_upsample"));
    }

    // The vocoder's last samples are edge noise.
    const auto trim = static_cast<std::size_t>(K::tailTrimSamples);
    // The comparison prevents the unsigned subtraction from wrapping round to a huge size. Output
    // no longer than the trim becomes an empty vector, which callers must expect; with a trim of
    // 50, 1000 samples would leave 950 and 40 would leave none.
    samples.resize(samples.size() > trim ? samples.size() - trim : 0);
    return samples;
}

}  // namespace aurivox

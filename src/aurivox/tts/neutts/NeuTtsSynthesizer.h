#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "aurivox/tts/chatterbox/SplitMix64.h"
#include "aurivox/tts/neutts/NeuTtsModels.h"
#include "platform/coreml/MLMultiArray.h"
#include "platform/coreml/MLState.h"

namespace aurivox {

// Speaks one text with one built-in voice and emotion through the NeuTTS-Vel models: the prompt
// goes through the prefill model once, its key/value caches seed the stateful decode model, speech
// tokens are drawn one at a time (top-k with temperature from a seeded generator) until the end
// of speech or the cache's last position, and the codec turns their codes into 24,000 Hz samples.
//
// Every working value (decode state, generator, token list, input arrays) belongs to one call,
// so calls on shared models may run at the same time on different threads.
class NeuTtsSynthesizer {
public:
    struct Result {
        std::vector<float> samples;       // the codec's waveform, unchanged
        std::int64_t codeCount = 0;       // codes extracted, before the codec's 2,000-code cap
        double prefillSeconds = 0;
        double decodeSeconds = 0;
        std::int64_t decodedTokens = 0;   // tokens drawn, the end of speech included when drawn
        double codecSeconds = 0;
    };

    // The synthesizer's failures; what() is the user-facing text.
    class SynthesisError : public std::runtime_error {
    public:
        enum class Case { missingOutput, noSpeechGenerated };

        // "Model output '<detail>' missing or has unexpected type"
        static SynthesisError missingOutput(std::string detail);
        // "The language model produced no speech tokens"
        static SynthesisError noSpeechGenerated();

        Case errorCase() const { return case_; }
        const std::string& detail() const { return detail_; }
        std::string errorDescription() const { return what(); }

    private:
        SynthesisError(Case errorCase, std::string detail, const std::string& text);
        Case case_;
        std::string detail_;
    };

    explicit NeuTtsSynthesizer(std::shared_ptr<const NeuTtsModels> models) : models_(std::move(models)) {}

    // Throws NeuTtsPrompt::PromptError (a voice outside the built-in ones, before any file is read;
    // an unknown emotion, a missing special token, a prompt over 768 tokens), std::invalid_argument
    // for a topK below 1 or not below the vocabulary's id count (before any model runs), the file
    // system's and JsonError when the voice's reference cannot be read, SynthesisError, and the
    // model layer's errors.
    Result synthesize(std::string_view text, std::string_view speaker, std::string_view emotion, float temperature,
                      std::int64_t topK, std::uint64_t seed) const;

    // One token drawn from the k highest logits (ties keep the lower index, NaN never enters, the
    // `excluding` id never), weighted by exp((value − max) / T) with T at least 1e-6, by one
    // uniform draw of `rng` walked over the candidates in slot order. Returns slot 0's token
    // without a draw when the weights do not sum to a positive number. Single pass over the
    // logits: the k slots are rescanned only when one is replaced. Throws std::invalid_argument
    // for k below 1 and SynthesisError::missingOutput "logits" when no logit can be a candidate.
    static std::int64_t sampleTopK(std::span<const float> logits, std::int64_t k, float temperature,
                                   std::optional<std::int64_t> excluding, SplitMix64& rng);

    // Copies the prefill's "kv_k" and "kv_v" (28 blocks of 1,048,576 values each) into the decode
    // state's "kv_k_<l>" and "kv_v_<l>" as float16. Throws SynthesisError::missingOutput for a
    // cache of another element type or with fewer values, and for a state buffer too small.
    static void seedState(platform::coreml::MLState& state, const platform::coreml::MLMultiArray& kvK,
                          const platform::coreml::MLMultiArray& kvV);

    // A float16 or float32 array's elements as floats; another element type throws
    // SynthesisError::missingOutput "unexpected dataType <code>".
    static std::vector<float> floatBuffer(const platform::coreml::MLMultiArray& array);

    // The codec's samples for the first 2,000 codes at most.
    std::vector<float> decodeCodes(const std::vector<std::int64_t>& codes) const;

private:
    std::shared_ptr<const NeuTtsModels> models_;
};

}  // namespace aurivox

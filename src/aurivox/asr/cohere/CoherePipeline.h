#pragma once

#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "aurivox/asr/cohere/CohereAsrConfig.h"
#include "aurivox/asr/cohere/CohereMelSpectrogram.h"
#include "platform/coreml/MLComputeUnits.h"
#include "platform/coreml/MLModel.h"
#include "platform/coreml/MLMultiArray.h"

namespace aurivox {

// The Cohere encoder-decoder recognizer, end to end on 16 kHz mono samples: the front end,
// one encoder pass per window of at most 35 s (3500 feature frames), a greedy decoder loop
// over a decoder that keeps no state of its own (the caller holds its key and value caches),
// and the generated token ids turned into text. Long audio runs in windows of 35 s every
// 30 s, their token streams joined at the overlaps.
//
// The models are not kept here: loadModels makes a LoadedModels value that the caller owns
// and hands to every request. Requests on one pipeline take turns (one lock for a whole
// request, model runs included); the models may be shared by any number of pipelines and
// threads. Lines go to the "CoherePipeline" logger at info level.
class CoherePipeline {
public:
    using Language = CohereAsrConfig::Language;
    // Token id to text piece.
    using Vocabulary = std::map<std::int64_t, std::string>;

    // Which decoder bundle is loaded, and whether it takes a self-attention mask of fixed
    // length. Written into messages as "v2" or "v1".
    class DecoderVariant {
    public:
        enum Case : std::uint8_t {
            v2,
            v1,
        };
        constexpr DecoderVariant(Case value) noexcept : value_(value) {}
        constexpr operator Case() const noexcept { return value_; }

        // "cohere_decoder_cache_external_v2.mlmodelc" or "cohere_decoder_cache_external.mlmodelc".
        std::string_view compiledFileName() const;
        // v2: a [1, 1, 1, 108] mask at every step; v1: [1, 1, 1, step + 1].
        bool usesStaticSelfMask() const { return value_ == v2; }
        std::string_view name() const { return value_ == v2 ? "v2" : "v1"; }

    private:
        Case value_;
    };

    struct LoadedModels {
        std::shared_ptr<platform::coreml::MLModel> encoder;
        std::shared_ptr<platform::coreml::MLModel> decoder;
        Vocabulary vocabulary;
        DecoderVariant decoderVariant = DecoderVariant::v2;
    };

    struct TranscriptionResult {
        std::string text;
        std::vector<int> tokenIds;  // generated ids; for long audio the merged ids
        double encoderSeconds = 0;
        double decoderSeconds = 0;
        double totalSeconds = 0;
    };

    // The front end must be configured for the model: 128 bands, a hop of 160 samples at
    // 16 kHz.
    explicit CoherePipeline(std::shared_ptr<const CohereMelSpectrogram> mel);
    virtual ~CoherePipeline() = default;
    CoherePipeline(const CoherePipeline&) = delete;
    CoherePipeline& operator=(const CoherePipeline&) = delete;

    const CohereMelSpectrogram& melExtractor() const { return *melExtractor_; }

    // The encoder "cohere_encoder.mlmodelc" of encoderDir, the variant's decoder in
    // decoderDir and "vocab.json" of vocabDir, both models with one configuration of the
    // compute units. Throws CohereAsrError::modelNotFound "Decoder not found at <path>
    // (variant: <v2|v1>)." when nothing is at the decoder's path (a missing encoder is the
    // model loader's error), CohereAsrError::decodingFailed "Decoder at <path> is not
    // cache-external (missing k_cache_0)." for a decoder without that input, and
    // loadVocabulary's errors.
    static LoadedModels loadModels(const std::filesystem::path& encoderDir, const std::filesystem::path& decoderDir,
                                   const std::filesystem::path& vocabDir, DecoderVariant decoderVariant,
                                   platform::coreml::MLComputeUnits computeUnits);

    // One window. Features are computed and normalised over all of `audio` and then cut to
    // the first 3500 frames, so audio beyond 560000 samples is not heard. Throws
    // CohereAsrError::invalidInput "Audio too short to extract mel features" below 160
    // samples, the encoder's and the decoder loop's errors, and the models' errors unchanged.
    virtual TranscriptionResult transcribe(const std::vector<float>& audio, const LoadedModels& models,
                                           Language language, int maxNewTokens, float repetitionPenalty,
                                           int noRepeatNgram);
    // Any length: up to 560000 samples as transcribe; longer audio in windows
    // [start, min(N, start + 560000)) every 480000 samples, until a window reaches the end,
    // each window's ids merged into the stream (32 ids, at least 4 matching). A failing
    // window ends the request.
    virtual TranscriptionResult transcribeLong(const std::vector<float>& audio, const LoadedModels& models,
                                               Language language, int maxNewTokens, float repetitionPenalty,
                                               int noRepeatNgram);

    // Joins the ids of two overlapping windows. An empty side gives the other. Otherwise the
    // longest run of equal ids shared by the last `windowTokens` ids of the prefix and the
    // first `windowTokens` of the suffix (the first found: ending earliest in the prefix's
    // tail, then earliest in the suffix's head) marks the seam: when it holds at least
    // `minMatch` ids, the prefix up to the end of its copy of the run is followed by the
    // suffix after its own copy, so the overlap is not kept twice; a shorter run joins the
    // two whole.
    static std::vector<int> mergeTokenStreams(const std::vector<int>& prefix, const std::vector<int>& suffix,
                                              int windowTokens, int minMatch);

    // Ids 4 and below, ids without a piece, empty pieces and pieces beginning "<|" are
    // skipped; byte pieces "<0xHH>" gather into bytes that are decoded as UTF-8 (invalid
    // sequences become U+FFFD) before the next other piece and at the end; every "▁"
    // becomes a space, then spaces and tabs are trimmed at both ends.
    static std::string convertTokensToText(const std::vector<int>& ids, const Vocabulary& vocabulary);

    // vocabDir/"vocab.json": a JSON object of text pieces keyed by decimal ids (an optional
    // sign, then digits; other keys skipped). FileError and JsonError for an unreadable file
    // or bad JSON; CohereAsrError::modelNotFound "Invalid vocab.json format" for anything
    // but an object of texts.
    static Vocabulary loadVocabulary(const std::filesystem::path& vocabDir);

    // ceil(featureLength × encoderFrames / melFrames) in double precision, at most
    // encoderSeqLen and at least 1.
    static int encoderValidFrames(int featureLength, int encoderSeqLen, int melFrames, int encoderFrames);

    // The byte of a piece of exactly the six characters "<0x", two hexadecimal digits, ">".
    static std::optional<std::uint8_t> parseByteFallback(std::string_view piece);

    // The encoder pass over 128 padded feature rows of 3500 frames: "hidden_states" and its
    // valid frames. Throws CohereAsrError::encodingFailed "Encoder output missing
    // 'hidden_states'" (also for an output without a frame axis), CohereAsrError::invalidInput
    // for fewer than 128 rows, and the model's errors unchanged.
    static std::pair<platform::coreml::MLMultiArrayPtr, int> runEncoder(
        const std::vector<std::vector<float>>& paddedMel, int featureLength, const platform::coreml::MLModel& encoder);

    // The greedy loop over the cache-external decoder for one window: the language's ten
    // prompt ids are fed at steps 0 ... 9, the prediction of step 9 on is generated, until
    // the end token 3 or the step limit min(10 + maxNewTokens, 108). Returns the generated
    // ids without prompt and end token. Scores are penalised (repetitionPenalty) and n-grams
    // banned (noRepeatNgram) against the ids fed before the step. Throws
    // CohereAsrError::decodingFailed "Decoder output missing 'logits'" or "Missing updated
    // cache for layer <i>", and the model's errors unchanged.
    static std::vector<int> decodeCacheExternal(const platform::coreml::MLMultiArrayPtr& encoderHidden,
                                                int encoderValidFrames, Language language, int maxNewTokens,
                                                float repetitionPenalty, int noRepeatNgram,
                                                const platform::coreml::MLModel& decoder, bool useStaticSelfMask);

    // Every element 0.
    static void zeroFill(platform::coreml::MLMultiArray& array);
    // [1, 1, 1, S]: 0 below min(S, max(0, encoderValid)), -10000 from there.
    static platform::coreml::MLMultiArrayPtr buildCrossAttentionMask(int encoderSeqLen, int encoderValid,
                                                                     platform::coreml::MLMultiArrayDataType dtype);
    // Static: [1, 1, 1, 108], 0 at positions 0 ... step, -10000 after. Dynamic:
    // [1, 1, 1, step + 1] of zeros.
    static platform::coreml::MLMultiArrayPtr buildSelfAttentionMask(int step, bool useStatic,
                                                                    platform::coreml::MLMultiArrayDataType dtype);
    // One float per element.
    static std::vector<float> copyLogitsFloat32(const platform::coreml::MLMultiArray& array);
    // Each distinct history id within the scores once: a score of 0 or more divided by the
    // penalty, a negative one multiplied by it. A penalty of exactly 1 changes nothing.
    static void applyRepetitionPenalty(std::vector<float>& scores, const std::vector<int>& history, float penalty);
    // n = 1: every history id gets -1e9. n ≥ 2: every id that followed an earlier
    // occurrence of the history's last n - 1 ids gets -1e9. Ids outside the scores are
    // ignored.
    static void applyNoRepeatNgram(std::vector<float>& scores, const std::vector<int>& history, int n);

private:
    struct Window {
        std::vector<int> ids;
        double encoderSeconds = 0;
        double decoderSeconds = 0;
    };
    // `features` is the front end's memory, kept from one window to the next.
    Window decodeWindow(const std::vector<float>& audio, const LoadedModels& models, Language language,
                        int maxNewTokens, float repetitionPenalty, int noRepeatNgram,
                        CohereMelSpectrogram::Output& features) const;

    std::shared_ptr<const CohereMelSpectrogram> melExtractor_;
    std::mutex mutex_;
};

}  // namespace aurivox

#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

namespace aurivox {

// The constants of the Cohere recognizer's models: audio limits, the long-audio window,
// vocabulary and layer sizes, the front end's parameters, the special token ids and the
// languages with their decoder prompt.
struct CohereAsrConfig {
    CohereAsrConfig() = delete;

    static constexpr int sampleRate = 16000;
    static constexpr float maxAudioSeconds = 35.0f;
    // maxAudioSeconds × sampleRate: the longest audio one encoder pass covers.
    static constexpr int maxSamples = 560000;
    static constexpr float chunkOverlapSeconds = 5.0f;
    static constexpr float chunkHopSeconds = 30.0f;
    static constexpr int vocabSize = 16384;
    static constexpr int encoderHiddenSize = 1280;
    static constexpr int decoderHiddenSize = 1024;
    static constexpr int numEncoderLayers = 48;
    // One key and one value cache each.
    static constexpr int numDecoderLayers = 8;
    static constexpr int numDecoderHeads = 8;
    static constexpr int headDim = 128;
    // Decoder positions the cache holds: the prompt plus the generated tokens.
    static constexpr int maxSeqLen = 108;
    static constexpr int numMelBins = 128;

    // The front end's parameters. 160 samples per hop make 3500 frames of 35 s.
    struct MelSpec {
        static constexpr int nFFT = 512;
        static constexpr int hopLength = 160;
        static constexpr int nMels = 128;
        static constexpr float fMin = 0.0f;
        static constexpr float fMax = 8000.0f;
        static constexpr float preemphasis = 0.97f;
    };

    struct SpecialTokens {
        static constexpr int unkToken = 0;
        static constexpr int noSpeechToken = 1;
        static constexpr int padToken = 2;
        static constexpr int eosToken = 3;
        static constexpr int startToken = 4;
        static constexpr int pnc = 5;
        static constexpr int startOfContext = 7;
        static constexpr int noitn = 9;
        static constexpr int notimestamp = 11;
        static constexpr int nodiarize = 13;
        static constexpr int emoUndefined = 16;
        static constexpr int wordBoundary = 13764;
    };

    // A language the decoder is prompted with; raw values are two-letter codes.
    class Language {
    public:
        enum Case : std::uint8_t {
            english,
            french,
            german,
            spanish,
            italian,
            portuguese,
            dutch,
            polish,
            greek,
            arabic,
            japanese,
            chinese,
            vietnamese,
            korean,
        };

        constexpr Language(Case value) noexcept : value_(value) {}
        constexpr operator Case() const noexcept { return value_; }

        static constexpr std::array<Case, 14> allCases{english, french,  german,   spanish, italian,
                                                       portuguese, dutch, polish,  greek,   arabic,
                                                       japanese, chinese, vietnamese, korean};

        // "en", "fr", "de", "es", "it", "pt", "nl", "pl", "el", "ar", "ja", "zh", "vi", "ko".
        std::string_view rawValue() const;
        // Exactly one of the fourteen codes, whole and case-sensitive; none for anything else
        // ("EN" and "en-US" included).
        static std::optional<Language> fromRawValue(std::string_view text);
        // The language's token in the decoder vocabulary.
        int tokenId() const;
        std::string_view englishName() const;
        // The ten ids every decoding starts from: word boundary, start of context, start,
        // undefined emotion, the language token twice, punctuation, no normalisation, no
        // time stamps, no diarization.
        std::vector<int> promptSequence() const;

    private:
        Case value_;
    };
};

}  // namespace aurivox

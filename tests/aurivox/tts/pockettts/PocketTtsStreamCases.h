#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "aurivox/tts/pockettts/PocketTTSError.h"
#include "aurivox/tts/pockettts/pipeline/PocketTtsSynthesizerStreaming.h"

// What the frame-stream and session tests share: texts whose chunking is known, the end-of-speech
// and budget table, and reading a stream to its end.
namespace aurivox::testing {

inline const std::string tenWords = "one two three four five six seven eight nine ten";
inline const std::string sixWords = "one two three four five six";
inline const std::string threeWords = "hello there friend";
// One word stays one chunk even when it does not fit.
inline const std::string oneWord = "hello";
inline constexpr float neverEnds = 10'000.0F;

// EOS logit at step s is s - offset; the tail is framesAfterEos + 2 (3 for texts of five words or
// more, 5 below); the budget is min(estimate, 512 - position).
struct EosCase {
    const char* name;
    const std::string& text;
    std::int64_t position;
    float offset;  // neverEnds: no EOS
    int frames;
    std::optional<std::int64_t> exhaustedAt;
    // Whether the offset is whole, so that the stateful model (whose logit carries a half-precision
    // value) meets it too.
    bool whole = true;
};

inline const std::vector<EosCase>& eosCases() {
    static const std::vector<EosCase> cases = {
        {"EOS at step 10, tail 3 (step 9 is exactly -4.0)", tenWords, 100, 10 + 3, 13, std::nullopt},
        {"EOS at step 10, tail 5", threeWords, 100, 10 + 3, 15, std::nullopt},
        {"-3.99 records EOS", tenWords, 100, 10 + 3.99F, 13, std::nullopt, false},
        {"exactly -4.0 does not", tenWords, 100, 10 + 4, 14, std::nullopt, false},
        {"cache filled to 512", oneWord, 512, neverEnds, 0, 512},
        {"capacity 100 below estimate 150, no EOS", tenWords, 412, neverEnds, 100, 412},
        {"estimate 100 below capacity 150, no EOS", sixWords, 362, neverEnds, 100, std::nullopt},
        {"EOS at 96 with capacity 100", tenWords, 412, 96 + 3, 99, std::nullopt},
        {"EOS at 98 with capacity 100, tail past the end", tenWords, 412, 98 + 3, 100, 412},
    };
    return cases;
}

struct Drained {
    std::vector<PocketTtsSynthesizer::AudioFrame> frames;
    std::optional<std::string> error;
};

inline Drained drain(PocketTtsSynthesizer::FrameStream& stream) {
    Drained out;
    try {
        while (auto frame = stream.next()) out.frames.push_back(std::move(*frame));
    } catch (const PocketTTSError& error) {
        out.error = error.text();
    }
    return out;
}

inline std::string exhausted(std::int64_t position) {
    std::string text = "PocketTTS generation exhausted the KV cache before completing the text: ";
    text += "conditioning ended at position ";
    text += std::to_string(position);
    text += ", capacity 512";
    return text;
}

}  // namespace aurivox::testing

#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "aurivox/tts/neutts/tokenizer/NeuTtsBpeTokenizer.h"

namespace aurivox {

// The NeuTTS-Vel prompt: the voice's reference transcript and the target text as text tokens
// (with an emotion token between them), then the voice's reference recording as speech tokens,
// which the language model continues. Also maps generated tokens back to codec codes.
namespace NeuTtsPrompt {

// A built-in voice: the codec codes of a short recording (each in 0 ..< 65536) and its
// transcript, stored as "samples/<voice>.json" with the keys "codes" and "text".
struct SpeakerReference {
    std::vector<std::int64_t> codes;
    std::string text;

    // Both keys are required; other keys are ignored. Throws JsonError for text that is not
    // JSON, or not an object holding an integer array "codes" and a string "text".
    static SpeakerReference fromJson(std::string_view json);
    // {"codes": [...], "text": "..."}, in that order.
    std::string toJson() const;

    bool operator==(const SpeakerReference&) const = default;
};

// The prompt's failures; what() is the user-facing text.
class PromptError : public std::runtime_error {
public:
    enum class Case { unknownSpeaker, unknownEmotion, missingSpecialToken, promptTooLong };

    // "Unknown speaker '<name>'. Available: emily, paul, sophie, steven"
    static PromptError unknownSpeaker(std::string name);
    // "Unknown emotion '<name>'. Available: angry, disgusted, ..., surprised"
    static PromptError unknownEmotion(std::string name);
    // "Special token <token> missing from tokenizer vocabulary"
    static PromptError missingSpecialToken(std::string token);
    // "Prompt is <count> tokens; prefill window is <limit>. Use shorter text."
    static PromptError promptTooLong(std::int64_t count, std::int64_t limit);

    Case errorCase() const { return case_; }
    const std::string& name() const { return name_; }  // the voice, emotion or token text
    std::int64_t count() const { return count_; }
    std::int64_t limit() const { return limit_; }
    std::string errorDescription() const { return what(); }

private:
    PromptError(Case errorCase, std::string name, std::int64_t count, std::int64_t limit, const std::string& text);

    Case case_;
    std::string name_;
    std::int64_t count_ = 0;
    std::int64_t limit_ = 0;
};

// Curly single and double quotation marks become straight ones, then NFKC; nothing else changes.
std::string normalize(std::string_view text);

// A special token's id: added tokens first, then the vocabulary; missingSpecialToken otherwise.
std::int64_t special(const NeuTtsBpeTokenizer& tokenizer, std::string_view token);

// <|TEXT_PROMPT_START|>, the transcript and text (joined by one space and encoded together for
// "neutral"; encoded apart around the emotion token otherwise), <|TEXT_PROMPT_END|>,
// <|SPEECH_GENERATION_START|>, one speech token per reference code. Throws unknownEmotion (exact,
// case-sensitive match), missingSpecialToken (looked up in the order emotion token,
// <|speech_0|>, <|TEXT_PROMPT_START|>, <|TEXT_PROMPT_END|>, <|SPEECH_GENERATION_START|>) and
// promptTooLong above 768 ids.
std::vector<std::int64_t> buildIds(const NeuTtsBpeTokenizer& tokenizer, std::string_view text,
                                   const SpeakerReference& reference, std::string_view emotion);

// The codes of the speech tokens among `ids`, in order; every other id is skipped. Throws
// missingSpecialToken when the tokenizer has no <|speech_0|>.
std::vector<std::int64_t> extractCodes(const NeuTtsBpeTokenizer& tokenizer, const std::vector<std::int64_t>& ids);

}  // namespace NeuTtsPrompt

}  // namespace aurivox

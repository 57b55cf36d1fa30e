/*
 * Builds the token sequence that the language model continues and translates its answer back into
 * codec codes. A voice's JSON becomes a SpeakerReference, buildIds() normalizes and encodes its
 * transcript with the target text and appends its codes as speech tokens, and extractCodes()
 * reverses that last mapping on the generated ids. Both directions rest on one rule: speech tokens
 * have consecutive ids starting at the speech_0 token. Failures of the prompt itself are
 * PromptErrors, whereas malformed reference files raise JsonError.
 */
#include "aurivox/tts/neutts/NeuTtsPrompt.h"

#include <utility>

#include "aurivox/tts/neutts/NeuTtsConstants.h"
#include "platform/foundation/JsonError.h"
#include "platform/foundation/Text.h"

namespace aurivox::NeuTtsPrompt {

namespace {

namespace C = NeuTtsConstants;
using platform::foundation::Json;
using platform::foundation::JsonError;
using platform::foundation::Text;

// Base of the speech range. If its id were 1000, code 7 would be id 1007.
constexpr std::string_view speech0 = "<|speech_0|>";

template <std::size_t N>
std::string joined(const std::array<std::string_view, N>& names) {
    std::string text;
    for (std::size_t i = 0; i < N; ++i) {
        if (i > 0) text += ", ";
        text += names[i];
    }
    return text;
}

template <std::size_t N>
bool listed(const std::array<std::string_view, N>& names, std::string_view name) {
    for (const auto entry : names) {
        if (entry == name) return true;
    }
    return false;
}

// The curly quotation marks, each three bytes of UTF-8, as their straight ASCII forms.
std::string straightQuotes(std::string_view text) {
    // NFKC leaves these four marks as they are, so they need a table of their own.
    static constexpr std::pair<std::string_view, char> marks[] = {
        {"\u2018", '\''}, {"\u2019", '\''}, {"\u201C", '"'}, {"\u201D", '"'}};
    std::string straight;
    straight.reserve(text.size());
    for (std::size_t i = 0; i < text.size();) {
        bool replaced = false;
        for (const auto& [mark, ascii] : marks) {
            // Near the end of the text substr() yields fewer than three bytes, which simply
            // compares unequal.
            if (text.substr(i, mark.size()) != mark) continue;
            straight += ascii;
            i += mark.size();
            replaced = true;
            break;
        }
        // Copying byte by byte keeps other multi-byte characters intact, as their bytes stay in
        // order. In valid UTF-8 a mark can match only at the start of a character.
        if (!replaced) straight += text[i++];
    }
    return straight;
}

}  // namespace

PromptError::PromptError(Case errorCase, std::string name, std::int64_t count, std::int64_t limit,
                         const std::string& text)
    : std::runtime_error(text), case_(errorCase), name_(std::move(name)), count_(count), limit_(limit) {}

PromptError PromptError::unknownSpeaker(std::string name) {
    // The message is composed before the name is moved into the exception; the other factories
    // follow the same order.
    const std::string text = "Unknown speaker '" + name + "'. Available: " + joined(C::speakers);
    return PromptError(Case::unknownSpeaker, std::move(name), 0, 0, text);
}

PromptError PromptError::unknownEmotion(std::string name) {
    const std::string text = "Unknown emotion '" + name + "'. Available: " + joined(C::emotions);
    return PromptError(Case::unknownEmotion, std::move(name), 0, 0, text);
}

PromptError PromptError::missingSpecialToken(std::string token) {
    const std::string text = "Special token " + token + " missing from tokenizer vocabulary";
    return PromptError(Case::missingSpecialToken, std::move(token), 0, 0, text);
}

PromptError PromptError::promptTooLong(std::int64_t count, std::int64_t limit) {
    const std::string text = "Prompt is " + std::to_string(count) + " tokens; prefill window is " +
                             std::to_string(limit) + ". Use shorter text.";
    return PromptError(Case::promptTooLong, {}, count, limit, text);
}

// The checks run from the outside in, so the error names the first thing wrong: the root, then
// "codes", then "text", and last the single code values.
SpeakerReference SpeakerReference::fromJson(std::string_view json) {
    const Json root = platform::foundation::JsonText::parse(json);
    if (!root.is_object()) throw JsonError("A speaker reference is not a JSON object");
    const auto codes = root.find("codes");
    if (codes == root.end()) throw JsonError("Member \"codes\" is missing");
    if (!codes->is_array()) throw JsonError("Member \"codes\" has the wrong type");
    const auto text = root.find("text");
    if (text == root.end()) throw JsonError("Member \"text\" is missing");
    if (!text->is_string()) throw JsonError("Member \"text\" has the wrong type");

    SpeakerReference reference;
    reference.codes.reserve(codes->size());
    for (const auto& code : *codes) {
        if (!code.is_number_integer()) throw JsonError("Member \"codes\" holds a value that is not an integer");
        // A code outside the codebook would name a text or special token, not speech.
        const bool inRange = code.is_number_unsigned() ? code.get<std::uint64_t>() < std::uint64_t(C::codebookSize)
                                                       : code.get<std::int64_t>() >= 0 &&
                                                             code.get<std::int64_t>() < C::codebookSize;
        // The bounds are half-open: 0 and 65535 pass, -1 and 65536 are refused. buildIds() adds
        // codes to the base unchecked and relies on this.
        if (!inRange) throw JsonError("Member \"codes\" holds a code outside 0..<65536");
        reference.codes.push_back(code.get<std::int64_t>());
    }
    reference.text = text->get<std::string>();
    return reference;
}

std::string SpeakerReference::toJson() const {
    // Written by hand so "codes" comes before "text" (the JSON objects here sort their keys).
    std::string json = "{\"codes\":" + platform::foundation::JsonText::write(Json(codes));
    json += ",\"text\":" + platform::foundation::JsonText::write(Json(text)) + "}";
    return json;
}

std::string normalize(std::string_view text) {
    return Text::nfkc(straightQuotes(text));
}

// Throws instead of returning an empty optional, so callers can use the id in arithmetic straight
// away.
std::int64_t special(const NeuTtsBpeTokenizer& tokenizer, std::string_view token) {
    const auto id = tokenizer.tokenId(token);
    if (!id) throw PromptError::missingSpecialToken(std::string(token));
    return *id;
}

std::vector<std::int64_t> buildIds(const NeuTtsBpeTokenizer& tokenizer, std::string_view text,
                                   const SpeakerReference& reference, std::string_view emotion) {
    // Checked before any encoding, and also before the name is turned into a token, so an unlisted
    // emotion is reported as such and not as a missing token.
    if (!listed(C::emotions, emotion)) throw PromptError::unknownEmotion(std::string(emotion));
    const std::string transcript = normalize(reference.text);
    const std::string target = normalize(text);

    std::vector<std::int64_t> textIds;
    if (emotion == C::defaultEmotion) {
        // One call lets the tokenizer see the joining space together with the words around it. In
        // the other branch no space is added and no token can span the two texts, because the
        // emotion token stands between them.
        textIds = tokenizer.encode(transcript + " " + target);
    } else {
        // The token's name is the emotion in capitals, so "angry" looks up the ANGRY token.
        const std::int64_t emotionId = special(tokenizer, "<|" + Text::uppercased(emotion) + "|>");
        textIds = tokenizer.encode(transcript);
        textIds.push_back(emotionId);
        const auto targetIds = tokenizer.encode(target);
        textIds.insert(textIds.end(), targetIds.begin(), targetIds.end());
    }
    const std::int64_t base = special(tokenizer, speech0);
    const std::int64_t start = special(tokenizer, "<|TEXT_PROMPT_START|>");
    const std::int64_t end = special(tokenizer, "<|TEXT_PROMPT_END|>");
    const std::int64_t generation = special(tokenizer, "<|SPEECH_GENERATION_START|>");

    std::vector<std::int64_t> ids;
    // The 3 stands for the start, end and generation markers; an emotion token is already counted
    // in textIds.
    ids.reserve(textIds.size() + reference.codes.size() + 3);
    ids.push_back(start);
    ids.insert(ids.end(), textIds.begin(), textIds.end());
    ids.push_back(end);
    ids.push_back(generation);
    for (const std::int64_t code : reference.codes) ids.push_back(base + code);
    const auto count = static_cast<std::int64_t>(ids.size());
    // The limit covers the reference codes too, and nothing is cut to fit. With a window of 768
    // and 500 reference codes, the three markers leave 265 ids for transcript, emotion and text
    // together.
    if (count > C::prefillLength) throw PromptError::promptTooLong(count, C::prefillLength);
    return ids;
}

std::vector<std::int64_t> extractCodes(const NeuTtsBpeTokenizer& tokenizer, const std::vector<std::int64_t>& ids) {
    const std::int64_t base = special(tokenizer, speech0);
    std::vector<std::int64_t> codes;
    codes.reserve(ids.size());
    for (const std::int64_t id : ids) {
        // With a base of 1000, id 1007 gives code 7, while id 990 gives -10 and is dropped.
        const std::int64_t code = id - base;
        if (code >= 0 && code < C::codebookSize) codes.push_back(code);
    }
    return codes;
}

}  // namespace aurivox::NeuTtsPrompt

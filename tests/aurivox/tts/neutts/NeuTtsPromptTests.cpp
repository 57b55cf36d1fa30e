/*
 * Checks how a voice's transcript, its codes and the text to speak become the id sequence for the
 * language model, and how generated ids turn back into codes. buildIds normalizes both texts,
 * encodes them, frames them with special tokens and appends the codes shifted by the first speech
 * token's id; extractCodes undoes that shift. Expected sequences are written out by hand on a
 * byte-level tokenizer, while Qwen's tokenizer shows the effects of real merges. Refusals are
 * checked by error case and by exact wording.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "aurivox/tts/neutts/NeuTtsPrompt.h"
#include "aurivox/tts/neutts/NeuTtsTestModels.h"
#include "aurivox/tts/shared/BrokenTextProperty.h"
#include "platform/foundation/FileIO.h"
#include "platform/foundation/JsonError.h"
#include "support/TempDir.h"
#include "support/ThrownBy.h"

namespace aurivox {
namespace {

using mirelo::testing::thrownBy;
using NeuTtsPrompt::PromptError;
using NeuTtsPrompt::SpeakerReference;
using Ids = std::vector<std::int64_t>;
using NeuTtsPromptModels = testing::NeuTtsTestModels;

// The stand-in's tokenizer: one id per byte, specials 256-265, speech tokens from 266.
const NeuTtsBpeTokenizer& small() {
    // Built at the first call and shared by the later ones, so the tokenizer file is parsed once
    // per process; the const reference keeps tests from changing it for one another.
    static const NeuTtsBpeTokenizer tokenizer(NeuTtsPromptModels::generated() / "tokenizer.json");
    return tokenizer;
}
const NeuTtsBpeTokenizer& neuTtsPromptQwen() {
    static const NeuTtsBpeTokenizer tokenizer(NeuTtsPromptModels::qwenTokenizer());
    return tokenizer;
}

// Gives the expected ids for ASCII text, where a character's value equals its byte: "Hi." becomes
// 72, 105, 46.
Ids bytes(const std::string& text) { return Ids(text.begin(), text.end()); }

// Joins the parts in the order given. A braced part such as {256} is a list holding the id 256,
// not 256 elements.
Ids concat(std::initializer_list<Ids> parts) {
    Ids all;
    for (const auto& part : parts) all.insert(all.end(), part.begin(), part.end());
    return all;
}

TEST(NeuTtsPromptTest, ANeutralPromptEncodesTranscriptAndTextTogether) {
    const SpeakerReference reference{{5, 0, 65535}, "Hi."};
    // With speech tokens starting at 266, the codes 5, 0 and 65535 become the ids 271, 266 and
    // 65801, in the reference's order.
    const std::int64_t base = NeuTtsPromptModels::base();
    EXPECT_EQ(NeuTtsPrompt::buildIds(small(), "You there", reference, "neutral"),
              concat({{256}, bytes("Hi. You there"), {257, 258, base + 5, base, base + 65535}}));
    // An empty text keeps the joining space; no codes end the prompt at the generation start.
    EXPECT_EQ(NeuTtsPrompt::buildIds(small(), "", SpeakerReference{{}, "Hi."}, "neutral"),
              concat({{256}, bytes("Hi. "), {257, 258}}));
}

TEST(NeuTtsPromptTest, AnotherEmotionPutsItsTokenBetweenTheSeparatelyEncodedTexts) {
    const SpeakerReference reference{{1}, "Hi."};
    EXPECT_EQ(NeuTtsPrompt::buildIds(small(), "You", reference, "sad"),
              concat({{256}, bytes("Hi."), {264}, bytes("You"), {257, 258, NeuTtsPromptModels::base() + 1}}));
    // With real merges the target's first word loses its leading-space form.
    const auto& tokens = NeuTtsPromptModels::qwenOracle()["tokens"];
    // The transcript is left empty of codes so that the two prompts differ just in the emotion
    // token and in how "hello" is encoded.
    const auto sad = NeuTtsPrompt::buildIds(neuTtsPromptQwen(), "hello", SpeakerReference{{}, "Hi."}, "sad");
    const auto neutral = NeuTtsPrompt::buildIds(neuTtsPromptQwen(), "hello", SpeakerReference{{}, "Hi."}, "neutral");
    const Ids hi = neuTtsPromptQwen().encode("Hi.");
    // Takes the expected ids from the oracle's table instead of from the tokenizer that buildIds
    // itself uses.
    const auto id = [&](const char* token) { return tokens[token].get<std::int64_t>(); };
    EXPECT_EQ(sad, concat({{id("<|TEXT_PROMPT_START|>")}, hi, {id("<|SAD|>")}, neuTtsPromptQwen().encode("hello"),
                           {id("<|TEXT_PROMPT_END|>"), id("<|SPEECH_GENERATION_START|>")}}));
    EXPECT_EQ(neutral, concat({{id("<|TEXT_PROMPT_START|>")}, hi, neuTtsPromptQwen().encode(" hello"),
                               {id("<|TEXT_PROMPT_END|>"), id("<|SPEECH_GENERATION_START|>")}}));
    // Guards the two expectations above: if both forms encoded alike, they could not tell joint
    // from separate encoding.
    EXPECT_NE(neuTtsPromptQwen().encode(" hello"), neuTtsPromptQwen().encode("hello"));
}

// Compatibility folding turns the fullwidth letters, the fi ligature and the circled digit into
// plain characters but leaves curly quotes as they are, so the quotes need a replacement of their
// own. Letter case, digits and outer spaces must survive, since they reach the tokenizer.
TEST(NeuTtsPromptTest, CurlyQuotesStraightenAndCompatibilityFormsFold) {
    EXPECT_EQ(NeuTtsPrompt::normalize("\u2018a\u2019 \u201Cb\u201D"), "'a' \"b\"");
    EXPECT_EQ(NeuTtsPrompt::normalize("\uFF21\uFF22 \uFB01ne \u2460"), "AB fine 1");
    EXPECT_EQ(NeuTtsPrompt::normalize("  Keep CASE 12  "), "  Keep CASE 12  ");
    // Both texts go through it before tokenising.
    EXPECT_EQ(NeuTtsPrompt::buildIds(small(), "\u201Cx\u201D", SpeakerReference{{}, "I\u2019m"}, "neutral"),
              concat({{256}, bytes("I'm \"x\""), {257, 258}}));
}

TEST(NeuTtsPromptTest, EmotionsMatchExactly) {
    // The empty string is refused like a wrong spelling; it does not fall back to neutral.
    for (const char* emotion : {"Happy", "HAPPY", "joyful", ""}) {
        const auto error = thrownBy<PromptError>([&] {
            NeuTtsPrompt::buildIds(small(), "x", SpeakerReference{{}, "y"}, emotion);
        });
        EXPECT_EQ(error.errorCase(), PromptError::Case::unknownEmotion);
        EXPECT_EQ(error.errorDescription(), std::string("Unknown emotion '") + emotion +
                                                "'. Available: angry, disgusted, fearful, happy, neutral, sad, surprised");
    }
    EXPECT_EQ(PromptError::unknownSpeaker("Emily").errorDescription(),
              "Unknown speaker 'Emily'. Available: emily, paul, sophie, steven");
}

// The cases together fix the lookup order: the emotion's token, <|speech_0|>, then the start, end
// and generation tokens. The first case removes three tokens and expects the emotion's; the second
// keeps that one and expects <|speech_0|>, although the start token comes earlier in the finished
// prompt.
TEST(NeuTtsPromptTest, TheFirstMissingSpecialTokenInLookupOrderIsReported) {
    // Each case removes the tokens listed; the one reported is the first the prompt looks up.
    const struct {
        std::vector<std::string> removed;
        const char* emotion;
        const char* reported;
    } cases[] = {
        {{"<|HAPPY|>", "<|speech_0|>", "<|TEXT_PROMPT_START|>"}, "happy", "<|HAPPY|>"},
        {{"<|TEXT_PROMPT_START|>", "<|speech_0|>"}, "happy", "<|speech_0|>"},
        {{"<|SPEECH_GENERATION_START|>", "<|TEXT_PROMPT_END|>", "<|TEXT_PROMPT_START|>"}, "neutral",
         "<|TEXT_PROMPT_START|>"},
        {{"<|SPEECH_GENERATION_START|>", "<|TEXT_PROMPT_END|>"}, "neutral", "<|TEXT_PROMPT_END|>"},
        {{"<|SPEECH_GENERATION_START|>"}, "neutral", "<|SPEECH_GENERATION_START|>"},
    };
    const auto document =
        platform::foundation::JsonText::parse(platform::foundation::FileIO::read(NeuTtsPromptModels::generated() / "tokenizer.json"));
    for (const auto& item : cases) {
        // Works on a copy, so the tokens removed for one case are back for the next.
        auto edited = document;
        auto& added = edited["added_tokens"];
        for (auto it = added.begin(); it != added.end();) {
            const auto content = (*it)["content"].get<std::string>();
            // erase returns the element after the removed one, so the iterator moves on by itself
            // only when nothing was erased; otherwise a neighbour would be skipped.
            it = std::find(item.removed.begin(), item.removed.end(), content) != item.removed.end() ? added.erase(it)
                                                                                                  : it + 1;
        }
        mirelo::testing::TempDir folder;
        platform::foundation::FileIO::write(folder.path() / "tokenizer.json",
                                            platform::foundation::JsonText::write(edited));
        const NeuTtsBpeTokenizer tokenizer(folder.path() / "tokenizer.json");
        const auto error = thrownBy<PromptError>([&] {
            NeuTtsPrompt::buildIds(tokenizer, "x", SpeakerReference{{1}, "y"}, item.emotion);
        });
        EXPECT_EQ(error.errorCase(), PromptError::Case::missingSpecialToken) << item.reported;
        EXPECT_EQ(error.errorDescription(),
                  std::string("Special token ") + item.reported + " missing from tokenizer vocabulary");
    }
    // A special token only the vocabulary holds is found there.
    auto edited = document;
    edited["added_tokens"].erase(edited["added_tokens"].begin());  // <|TEXT_PROMPT_START|>
    // The id lies far above the tokenizer's other ids, so finding it at the front proves that it
    // came from the vocabulary entry.
    edited["model"]["vocab"]["<|TEXT_PROMPT_START|>"] = 999999;
    mirelo::testing::TempDir folder;
    platform::foundation::FileIO::write(folder.path() / "tokenizer.json", platform::foundation::JsonText::write(edited));
    const NeuTtsBpeTokenizer tokenizer(folder.path() / "tokenizer.json");
    EXPECT_EQ(NeuTtsPrompt::buildIds(tokenizer, "", SpeakerReference{{}, ""}, "neutral").front(), 999999);
}

TEST(NeuTtsPromptTest, PromptsUpTo768IdsAreAccepted) {
    // 3 special ids, the transcript "ab", the space, the text and 10 codes.
    const SpeakerReference reference{Ids(10, 7), "ab"};
    // Leaves 752 characters: 3 special ids + 2 for "ab" + 1 space + 752 + 10 codes = 768. One more
    // character makes 769, the count the error must carry.
    const std::string fits(768 - 3 - 3 - 10, 'x');
    EXPECT_EQ(NeuTtsPrompt::buildIds(small(), fits, reference, "neutral").size(), 768u);
    const auto error = thrownBy<PromptError>([&] { NeuTtsPrompt::buildIds(small(), fits + "x", reference, "neutral"); });
    EXPECT_EQ(error.errorCase(), PromptError::Case::promptTooLong);
    EXPECT_EQ(error.count(), 769);
    EXPECT_EQ(error.limit(), 768);
    EXPECT_EQ(error.errorDescription(), "Prompt is 769 tokens; prefill window is 768. Use shorter text.");
}

TEST(NeuTtsPromptTest, ExtractCodesKeepsOnlyTheSpeechRange) {
    // The speech range runs from b up to but not including b + 65536. In the first case the end
    // token is dropped but b + 65535 after it is kept: ids are filtered one by one, and the end
    // does not cut the list.
    const std::int64_t b = NeuTtsPromptModels::base();
    const struct {
        Ids ids;
        Ids codes;
    } cases[] = {
        {{b + 5, NeuTtsPromptModels::end(), b + 65535, b + 65536, 'a'}, {5, 65535}},
        {{b - 1, b, 258, b + 1}, {0, 1}},
        {{NeuTtsPromptModels::end(), 'x'}, {}},
        {{}, {}},
    };
    for (const auto& item : cases) EXPECT_EQ(NeuTtsPrompt::extractCodes(small(), item.ids), item.codes);
}

TEST(NeuTtsPromptTest, SpeakerReferencesReadBothKeysAndWriteThemInOrder) {
    const SpeakerReference reference{{3, 0, 65535}, "Hello \u201Cthere\u201D"};
    // The written form is compact, with codes before text and the curly quotes as plain UTF-8
    // instead of escapes. Reading accepts the keys in either order and ignores an unknown one.
    EXPECT_EQ(reference.toJson(), "{\"codes\":[3,0,65535],\"text\":\"Hello \u201Cthere\u201D\"}");
    EXPECT_EQ(SpeakerReference::fromJson(reference.toJson()), reference);
    EXPECT_EQ(SpeakerReference::fromJson(R"({"text": "t", "extra": 1, "codes": [1]})"), (SpeakerReference{{1}, "t"}));
    // Codes must be whole numbers from 0 to 65535, so 65536 and -1 fail just outside the range. A
    // missing key, a wrong type and malformed JSON end in the same error type, so a caller has one
    // to handle.
    for (const char* bad : {R"({"codes": [1]})", R"({"text": "t"})", R"({"codes": [1.5], "text": "t"})",
                            R"({"codes": "1", "text": "t"})", R"({"codes": [65536], "text": "t"})",
                            R"({"codes": [-1], "text": "t"})", "[]", "{"}) {
        EXPECT_THROW(SpeakerReference::fromJson(bad), platform::foundation::JsonError) << bad;
    }
}

// The prompt of any bytes, broken UTF-8 included, in every emotion, on the stand-in's and on
// Qwen's real tokenizer, is its ids or the prompt's typed error (the manager's own test speaks a
// few such texts whole).
TEST(NeuTtsPromptTest, TextThatIsNotValidUtf8IsEncodedOrRefusedWithThePromptsError) {
    const SpeakerReference reference{Ids(10, 7), "ab"};
    for (const NeuTtsBpeTokenizer* tokenizer : {&small(), &neuTtsPromptQwen()}) {
        testing::BrokenTextProperty<PromptError>::check(500, [&](const std::string& text) {
            // The broken text is tried as the text to speak and then as the transcript, as both
            // are normalized and encoded. If the first call throws, the second is not reached for
            // that text.
            NeuTtsPrompt::buildIds(*tokenizer, text, reference, "neutral");
            NeuTtsPrompt::buildIds(*tokenizer, "ab", SpeakerReference{Ids(3, 1), text}, "neutral");
        });
    }
}

}  // namespace
}  // namespace aurivox

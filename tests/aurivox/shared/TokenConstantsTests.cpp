/*
 * Checks fixed numbers and lookups used around speech tokens: encoder frame counts, punctuation
 * token ids, language codes with their scripts, and the script a character belongs to. These meet
 * in the last test, where TokenLanguageFilter picks the likeliest candidate whose text fits a
 * script and gives its probability among all candidates. The tests are tables of inputs and
 * expected values, and they share no state.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <unordered_set>

#include "aurivox/shared/ASRConstants.h"
#include "aurivox/shared/Language.h"
#include "aurivox/shared/Script.h"
#include "aurivox/shared/TokenLanguageFilter.h"

using namespace aurivox;

namespace {

TEST(ASRConstants, EncoderFramesAndMinimumSamples) {
    struct Case {
        std::int64_t samples;
        std::int64_t frames;
    };
    // Frames are samples divided by 1280, rounded up: 1281 samples need 2 frames, and 240000 /
    // 1280 = 187.5 gives 188. No samples give no frames.
    const Case cases[] = {{0, 0}, {1, 1}, {1280, 1}, {1281, 2}, {240000, 188}, {ASRConstants::maxModelSamples, 188}};
    for (const auto& c : cases) EXPECT_EQ(ASRConstants::calculateEncoderFrames(c.samples), c.frames) << c.samples;
    // The minimum is 0.3 seconds of audio with the fraction dropped: 16000 gives 4800, 44100 gives
    // 13230, and a rate of 1 gives 0.3, hence 0.
    EXPECT_EQ(ASRConstants::minimumRequiredSamples(16000), 4800);
    EXPECT_EQ(ASRConstants::minimumRequiredSamples(44100), 13230);
    EXPECT_EQ(ASRConstants::minimumRequiredSamples(1), 0);
    EXPECT_EQ(ASRConstants::samplesPerEncoderFrame, ASRConstants::melHopSize * ASRConstants::encoderSubsampling);
    EXPECT_EQ(ASRConstants::punctuationTokens(), (std::vector<int>{7883, 7956, 8020}));
    EXPECT_EQ(ASRConstants::sentencePieceWordBoundary, "\u2581");
}

TEST(ASRConstants, PunctuationTokenIds) {
    // A token counts when it is a single full stop, question mark or exclamation mark, ASCII or
    // East Asian, with at most one word marker or space before it. Anything more, such as a second
    // marker, a second stop or a marker behind it, rules it out, as do a comma and empty text.
    const std::unordered_map<int, std::string> vocabulary{
        {5, "\u2581."},        // marker and full stop
        {9, "a"},
        {10, " ?"},            // space and question mark
        {11, "\u3002"},        // ideographic full stop alone
        {12, "!"},
        {13, "\uFF1F"},
        {14, "\u2581\uFF01"},
        {20, ".."},            // two full stops
        {21, "\u2581\u2581."},  // two markers
        {22, ".\u2581"},       // marker after
        {23, "  ."},           // two spaces
        {24, ","},
        {25, ""},
    };
    EXPECT_EQ(ASRConstants::punctuationTokenIds(vocabulary), (std::unordered_set<int>{5, 10, 11, 12, 13, 14}));
    // The ids come from the vocabulary passed in, so a smaller one gives a smaller set.
    EXPECT_EQ(ASRConstants::punctuationTokenIds({{5, "\u2581."}, {9, "a"}}), (std::unordered_set<int>{5}));
}

TEST(Language, CodesScriptsAndOrder) {
    const auto& all = allLanguages();
    // ASSERT, because front() and back() below need a list that isn't empty.
    ASSERT_EQ(all.size(), 28u);
    EXPECT_EQ(all.front(), Language::english);
    EXPECT_EQ(all.back(), Language::greek);
    std::unordered_set<std::string_view> codes;
    for (const Language language : all) {
        // The code must lead back to the same language. Together with the count of distinct codes
        // after the loop, this shows that no two languages share a code.
        EXPECT_EQ(languageFromRawValue(rawValue(language)), language) << rawValue(language);
        codes.insert(rawValue(language));
    }
    EXPECT_EQ(codes.size(), 28u);

    struct Case {
        const char* code;
        Language language;
        Script script;
    };
    const Case cases[] = {{"en", Language::english, Script::latin},    {"bs", Language::bosnian, Script::latin},
                          {"mt", Language::maltese, Script::latin},    {"ru", Language::russian, Script::cyrillic},
                          {"uk", Language::ukrainian, Script::cyrillic}, {"sr", Language::serbian, Script::cyrillic},
                          {"el", Language::greek, Script::greek}};
    for (const auto& c : cases) {
        EXPECT_EQ(languageFromRawValue(c.code), c.language) << c.code;
        EXPECT_EQ(script(c.language), c.script) << c.code;
    }
    // Codes match exactly: upper case, a longer form, an empty text or a leading space is not
    // corrected, and a code that isn't in the list gives nullopt.
    for (const char* other : {"EN", "En", "eng", "", "zh", " en"})
        EXPECT_EQ(languageFromRawValue(other), std::nullopt) << other;
}

TEST(Script, AcceptedScalars) {
    struct Case {
        char32_t scalar;
        bool latin, cyrillic, greek;
    };
    // Digits, the space, ASCII punctuation and 0x7F fit all three scripts, while the letters a and
    // Z fit Latin alone. Control characters below the space and 0x9F fit none, and Latin starts
    // again at 0xA0. The combining acute accent U+0301 fits Latin and Greek but not Cyrillic.
    const Case cases[] = {
        {U'a', true, false, false},      {U'Z', true, false, false},     {U'7', true, true, true},
        {U' ', true, true, true},        {U'?', true, true, true},       {0x7F, true, true, true},
        {0x1F, false, false, false},     {0x0A, false, false, false},    {0x9F, false, false, false},
        {0xA0, true, false, false},      {U'\u00e9', true, false, false}, {U'\u0142', true, false, false},
        {U'\u0301', true, false, true},  {U'\u1E9E', true, false, false}, {U'\u0416', false, true, false},
        {U'\u04FF', false, true, false}, {U'\u03A9', false, false, true}, {U'\u1F00', false, false, true},
        {U'\u4E2D', false, false, false}, {U'\U0001F600', false, false, false}, {0xFFFD, false, false, false},
    };
    for (const auto& c : cases) {
        // The cast gives the stream a plain number to print in hexadecimal, since C++20 has no
        // stream output for char32_t.
        EXPECT_EQ(accepts(Script::latin, c.scalar), c.latin) << std::hex << static_cast<unsigned>(c.scalar);
        EXPECT_EQ(accepts(Script::cyrillic, c.scalar), c.cyrillic) << std::hex << static_cast<unsigned>(c.scalar);
        EXPECT_EQ(accepts(Script::greek, c.scalar), c.greek) << std::hex << static_cast<unsigned>(c.scalar);
    }
}

TEST(TokenLanguageFilter, PicksTheLikeliestTokenOfTheScript) {
    const std::unordered_map<int, std::string> vocabulary{
        {1, "\u2581\u043f\u0440\u0438\u0432\u0435\u0442"},  // ▁привет
        {2, "\u2581hello"},
        {3, "\u2581"},
        {4, "\u2581\u03ba\u03b1\u03bb\u03b7"},  // ▁καλη
        {5, "\u2581caf\u00e9"},
        {6, "\u2581123,"},
        {7, "\u2581\u043f\u0440\u0438x"},  // Cyrillic with a Latin letter
        {8, "\u2581\x01"},                 // a control character
    };
    // Logits 3 and 1 differ by 2. Divided by the larger exponential, the weights are 1 and e^-2,
    // so the probabilities are 1 / (1 + e^-2), about 0.881, and e^-2 / (1 + e^-2), about 0.119.
    const float e2 = std::exp(-2.0f);
    struct Case {
        const char* name;
        std::vector<int> ids;
        std::vector<float> logits;
        Script script;
        std::optional<TokenLanguageFilter::Selection> expected;
    };
    // The probability is a softmax over all paired candidates, including those the script rejects:
    // id 2 keeps 0.119 although it is the only Latin choice. An id missing from the vocabulary
    // also keeps its weight, which is why id 2 next to id 99 gets about e^-49. Candidates without
    // a logit, and logits without an id, take no part at all. One foreign character is enough to
    // reject a token, and with equal logits the earlier position wins.
    const Case cases[] = {
        {"latin skips the likelier Cyrillic word", {1, 2}, {3.0f, 1.0f}, Script::latin,
         TokenLanguageFilter::Selection{2, e2 / (1.0f + e2)}},
        {"cyrillic keeps it", {1, 2}, {3.0f, 1.0f}, Script::cyrillic,
         TokenLanguageFilter::Selection{1, 1.0f / (1.0f + e2)}},
        {"a lone marker fits latin", {3}, {0.0f}, Script::latin, TokenLanguageFilter::Selection{3, 1.0f}},
        {"a lone marker fits cyrillic", {1, 3}, {0.0f, 0.0f}, Script::cyrillic,
         TokenLanguageFilter::Selection{1, 0.5f}},
        {"a lone marker fits greek", {2, 3}, {5.0f, 0.0f}, Script::greek,
         TokenLanguageFilter::Selection{3, 1.0f / (1.0f + std::exp(5.0f))}},
        {"accented Latin letters are latin", {4, 5}, {2.0f, 1.0f}, Script::latin,
         TokenLanguageFilter::Selection{5, std::exp(-1.0f) / (1.0f + std::exp(-1.0f))}},
        {"digits and punctuation fit greek", {6, 2}, {0.0f, 9.0f}, Script::greek,
         TokenLanguageFilter::Selection{6, 1.0f / (1.0f + std::exp(9.0f))}},
        {"a Latin letter spoils a Cyrillic token", {7, 2}, {1.0f, 1.0f}, Script::cyrillic, std::nullopt},
        {"a control character is foreign everywhere", {8}, {1.0f}, Script::latin, std::nullopt},
        {"an id outside the vocabulary is never returned", {99, 2}, {50.0f, 1.0f}, Script::latin,
         TokenLanguageFilter::Selection{2, std::exp(-49.0f) / (1.0f + std::exp(-49.0f))}},
        {"equal logits: the earliest candidate", {5, 2}, {1.0f, 1.0f}, Script::latin,
         TokenLanguageFilter::Selection{5, 0.5f}},
        {"arrays are cut to the shorter", {1, 2, 5}, {3.0f, 1.0f}, Script::latin,
         TokenLanguageFilter::Selection{2, e2 / (1.0f + e2)}},
        {"logits beyond the ids are ignored", {2}, {1.0f, 100.0f}, Script::latin,
         TokenLanguageFilter::Selection{2, 1.0f}},
        {"both empty", {}, {}, Script::latin, std::nullopt},
        {"an infinite logit gives probability 0", {2, 1}, {1.0f, std::numeric_limits<float>::infinity()},
         Script::latin, TokenLanguageFilter::Selection{2, 0.0f}},
        {"a not-a-number logit gives probability 0", {2, 1}, {1.0f, std::numeric_limits<float>::quiet_NaN()},
         Script::latin, TokenLanguageFilter::Selection{2, 0.0f}},
    };
    for (const auto& c : cases) {
        const auto got = TokenLanguageFilter::filterTopK(c.ids, c.logits, vocabulary, c.script);
        // Presence has to agree before either side is read, because the comparisons below
        // dereference both optionals.
        ASSERT_EQ(got.has_value(), c.expected.has_value()) << c.name;
        // Both are empty at this point, so there is nothing more to compare.
        if (!got) continue;
        EXPECT_EQ(got->tokenId, c.expected->tokenId) << c.name;
        EXPECT_NEAR(got->probability, c.expected->probability, 1e-6) << c.name;
    }
    // With an empty vocabulary no id has a text to judge, so nothing is chosen, however high the
    // logits.
    EXPECT_EQ(TokenLanguageFilter::filterTopK({1, 2}, {3.0f, 1.0f}, {}, Script::latin), std::nullopt);
    // The first two cases again, with the numbers written out, so the check doesn't lean on the
    // same exp formula.
    EXPECT_NEAR(TokenLanguageFilter::filterTopK({1, 2}, {3.0f, 1.0f}, vocabulary, Script::latin)->probability, 0.119,
                0.0005);
    EXPECT_NEAR(TokenLanguageFilter::filterTopK({1, 2}, {3.0f, 1.0f}, vocabulary, Script::cyrillic)->probability,
                0.881, 0.0005);
}

}  // namespace

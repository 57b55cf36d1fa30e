// German, French and Chinese spoken to written in running speech: a German number never glues the
// words around it, whatever class reads it; French digit groups said in pairs are never added up,
// and both ends of a French ordinal range are written alike; a Chinese 百分之N is a percentage.
// Each property builds its sentences from templates, random values and random words around them,
// and states what must hold whatever was drawn: the digits written are the digits spoken, every
// other word stays once, in order, with a space on each side. A failure prints its seed and
// sentence.

#include <gtest/gtest.h>

#include "../SentenceClasses.h"
#include "../SentenceProperties.h"
#include "../TranscriptNumbers.h"

#include "tn/de/mod.h"
#include "tn/fr/mod.h"
#include "veve.h"

#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace veve::language_sentence_spacing_tests {
namespace {

using testing::Draw;
using testing::joined;

std::string read(const std::string& spoken, const char* code) { return testing::read_sentence(spoken, code); }

std::string failure(const Draw& draw, const std::string& spoken, const std::string& written) {
    return testing::failed_draw(draw, spoken, written);
}

// The German speller's words with the letters a transcript writes.
std::string german(int64_t value) { return testing::german_words(value); }

const std::vector<std::string> GERMAN_DIGITS{"null", "eins", "zwei", "drei", "vier", "f\u00fcnf", "sechs", "sieben",
                                             "acht", "neun"};
const std::vector<std::string> GERMAN_WORDS{"die", "version", "ist", "da", "wir", "brauchen", "heute", "morgen",
                                            "das", "team", "hat", "gesagt", "dann", "noch", "bitte",
                                            "genau", "also", "ja", "schon", "neu", "gut", "wieder", "hier"};

// One German number of a class, as said and as its digits in the order written.
struct Said {
    std::string words;
    std::string digits;
};

Said german_number(Draw& draw) {
    switch (draw.between(0, 6)) {
    case 0: {  // a cardinal
        const int64_t n = draw.between(2, 99'999);
        return {german(n), std::to_string(n)};
    }
    case 1: {  // a version or decimal said with "punkt"
        const int64_t a = draw.between(1, 99);
        const int64_t b = draw.between(0, 9);
        const std::string before = draw.chance(0.5) ? "version " : "";
        return {before + german(a) + " punkt " + (b == 0 ? "null" : german(b)), std::to_string(a) + std::to_string(b)};
    }
    case 2: {  // a decimal said with "komma", and a measure
        const int64_t a = draw.between(1, 99);
        const int64_t b = draw.between(1, 9);
        const std::string unit = draw.pick(std::vector<std::string>{"", "kilometer", "prozent", "meter"});
        return {joined({german(a), "komma", german(b), unit}), std::to_string(a) + std::to_string(b)};
    }
    case 3: {  // money
        const int64_t euros = draw.between(2, 999);
        return {german(euros) + " euro", std::to_string(euros)};
    }
    case 4: {  // a clock time
        const int64_t hour = draw.between(1, 23);
        const int64_t minutes = draw.between(10, 59);
        return {"um " + german(hour) + " uhr " + german(minutes),
                (hour < 10 ? "0" : "") + std::to_string(hour) + std::to_string(minutes)};
    }
    case 5: {  // a measure
        const int64_t n = draw.between(2, 999);
        return {german(n) + " " + draw.pick(std::vector<std::string>{"kilometer", "meter", "kilogramm"}),
                std::to_string(n)};
    }
    default: {  // a code said digit by digit
        std::string digits;
        std::vector<std::string> words;
        for (int64_t i = draw.between(4, 9); i > 0; --i) {
            const int64_t digit = draw.between(1, 9);
            digits += static_cast<char>('0' + digit);
            words.push_back(GERMAN_DIGITS[static_cast<size_t>(digit)]);
        }
        return {joined(words), digits};
    }
    }
}

// A German number of any class, at the start, in the middle or at the end of a sentence, one or
// two of them: every word around it stays a word of its own, and its digits are written in order.
TEST(GermanSentenceSpacing, ANumberNeverGluesTheWordsAroundIt) {
    for (uint64_t seed = 1; seed <= 2500; ++seed) {
        Draw draw(seed);
        const auto words = [&draw](int64_t low, int64_t high) {
            std::vector<std::string> picked;
            for (int64_t i = draw.between(low, high); i > 0; --i) picked.push_back(draw.pick(GERMAN_WORDS));
            return joined(picked);
        };
        const std::string before = words(0, draw.chance(0.2) ? 15 : 4);
        const std::string middle = words(1, 3);
        const std::string after = words(0, draw.chance(0.2) ? 15 : 4);
        const Said first = german_number(draw);
        const bool two = draw.chance(0.3);
        const Said second = two ? german_number(draw) : Said{};
        const std::string sentence = joined({before, first.words, two ? middle : "", second.words, after});
        const std::string written = read(sentence, "de");
        const std::vector<std::string> kept = testing::words_of(joined({before, two ? middle : "", after}));
        EXPECT_TRUE(testing::holds_in_order(written, kept)) << failure(draw, sentence, written);
        EXPECT_EQ(testing::written_digits(written), first.digits + second.digits) << failure(draw, sentence, written);
    }
}

// "zéro", then a digit, or one of the pairs of a French number from 10 to 99 as the speller says it
// (hyphens or spaces between its words), or "zéro" and a digit for a pair below 10.
std::string french_pair(int64_t pair, bool hyphens) {
    if (pair < 10) return "z\u00e9ro " + tn::fr::number_to_words(pair);
    std::string words = tn::fr::number_to_words(pair);
    if (!hyphens)
        for (char& c : words)
            if (c == '-') c = ' ';
    return words;
}

// A French telephone number said "zéro X" and then in pairs, "et un" and "et onze" included:
// every pair is kept as its two digits, none is added to another.
TEST(FrenchSentenceSpacing, DigitGroupsSaidInPairsAreNeverAddedUp) {
    const std::vector<std::string> before{"", "mon num\u00e9ro est le", "appelez le", "c'est le", "mon portable"};
    const std::vector<std::string> after{"", "merci", "s'il vous pla\u00eet", "\u00e0 bient\u00f4t", "d'accord"};
    size_t withEt = 0;
    for (uint64_t seed = 1; seed <= 2000; ++seed) {
        Draw draw(seed);
        const bool hyphens = draw.chance(0.6);
        std::string digits = "0" + std::to_string(draw.between(1, 9));
        std::vector<std::string> words{"z\u00e9ro", tn::fr::number_to_words(digits[1] - '0')};
        std::vector<int64_t> pairs;
        for (int i = 0; i < 4; ++i) {
            // One pair in three ends in "et un" or "et onze".
            pairs.push_back(draw.chance(0.3) ? draw.pick(std::vector<int64_t>{21, 31, 41, 51, 61, 71})
                                             : draw.between(0, 99));
        }
        // Without hyphens a round tens and the pair after it can be one number ("soixante douze"
        // is 72 or 60 12, "soixante quatre vingts" 64 20 or 60 80): such draws are said with them.
        bool hyphened = hyphens;
        for (size_t i = 0; i + 1 < pairs.size(); ++i) {
            const bool round = pairs[i] % 10 == 0 && pairs[i] >= 20;
            hyphened = hyphened || (round && pairs[i + 1] >= 10 && (pairs[i + 1] < 20 || pairs[i + 1] >= 80));
        }
        hyphened = hyphened || std::any_of(pairs.begin(), pairs.end(), [](int64_t p) { return p >= 80; });
        for (const int64_t pair : pairs) {
            withEt += pair % 10 == 1 && pair >= 21 && pair <= 71 ? 1 : 0;
            words.push_back(french_pair(pair, hyphened));
            digits += (pair < 10 ? "0" : "") + std::to_string(pair);
        }
        const std::string& first = draw.pick(before);
        const std::string& last = draw.pick(after);
        const std::string sentence = joined({first, joined(words), last});
        const std::string written = read(sentence, "fr");
        EXPECT_EQ(testing::written_digits(written), digits) << failure(draw, sentence, written);
        EXPECT_TRUE(testing::holds_in_order(written, testing::words_of(joined({first, last}))))
            << failure(draw, sentence, written);
    }
    EXPECT_GT(withEt, 1000u);
}

// Both ends of a French range or list of ordinals are written alike.
TEST(FrenchSentenceSpacing, BothEndsOfAnOrdinalRangeAreWrittenAlike) {
    const std::vector<std::pair<std::string, std::string>> ordinals{
        {"premier", "1\u1D49\u02B3"}, {"deuxi\u00e8me", "2\u1D49"}, {"troisi\u00e8me", "3\u1D49"},
        {"quatri\u00e8me", "4\u1D49"}, {"cinqui\u00e8me", "5\u1D49"}, {"sixi\u00e8me", "6\u1D49"},
        {"dixi\u00e8me", "10\u1D49"},   {"vingti\u00e8me", "20\u1D49"}};
    const std::vector<std::pair<std::string, std::string>> ranges{{"du", "au"}, {"entre le", "et le"}, {"le", "ou le"}};
    const std::vector<std::string> before{"", "il habite", "on passe", "nous avons r\u00e9serv\u00e9"};
    const std::vector<std::string> after{"", "\u00e9tage", "rang", "merci"};
    for (uint64_t seed = 1; seed <= 1000; ++seed) {
        Draw draw(seed);
        const auto& [low, lowWritten] = draw.pick(ordinals);
        const auto& [high, highWritten] = draw.pick(ordinals);
        if (high == "premier") continue;
        const auto& [opening, joining] = draw.pick(ranges);
        const std::string& first = draw.pick(before);
        const std::string& last = draw.pick(after);
        const std::string sentence = joined({first, opening, low, joining, high, last});
        const std::string written = read(sentence, "fr");
        EXPECT_TRUE(testing::holds_phrase(written, joined({opening, lowWritten, joining, highWritten})))
            << failure(draw, sentence, written);
        EXPECT_TRUE(testing::holds_in_order(written, testing::words_of(joined({first, last}))))
            << failure(draw, sentence, written);
    }
}

// Chinese numerals of 0 to 100, as a transcript writes them.
std::string chinese(int64_t value) {
    static const std::vector<std::string> DIGITS{"\u96F6", "\u4E00", "\u4E8C", "\u4E09", "\u56DB",
                                                 "\u4E94", "\u516D", "\u4E03", "\u516B", "\u4E5D"};
    const std::string TEN = "\u5341";
    if (value == 100) return "\u4E00\u767E";
    if (value < 10) return DIGITS[static_cast<size_t>(value)];
    const std::string tens = value / 10 == 1 ? TEN : DIGITS[static_cast<size_t>(value / 10)] + TEN;
    return value % 10 == 0 ? tens : tens + DIGITS[static_cast<size_t>(value % 10)];
}

// 百分之N, N whole or with decimal places, anywhere in a sentence: N% with every digit, the text
// around it unchanged.
TEST(ChineseSentencePercentages, AHundredthsCountIsAPercentage) {
    const std::vector<std::string> before{"", "\u589E\u957F\u4E86", "\u5229\u7387\u662F", "\u5927\u7EA6",
                                          "\u4ECA\u5E74\u4E0A\u6DA8\u4E86"};
    const std::vector<std::string> after{"", "\u7684\u4EBA", "\u5DE6\u53F3", "\u3002", "\u4EE5\u4E0A"};
    for (uint64_t seed = 1; seed <= 1500; ++seed) {
        Draw draw(seed);
        const int64_t whole = draw.between(0, 100);
        std::string spoken = "\u767E\u5206\u4E4B" + chinese(whole);
        std::string wanted = std::to_string(whole);
        if (whole < 100 && draw.chance(0.4)) {
            spoken += "\u70B9";
            wanted += ".";
            for (int64_t i = draw.between(1, 3); i > 0; --i) {
                const int64_t digit = draw.between(0, 9);
                spoken += chinese(digit);
                wanted += static_cast<char>('0' + digit);
            }
        }
        wanted += "%";
        const std::string& first = draw.pick(before);
        const std::string& last = draw.pick(after);
        const std::string sentence = first + spoken + last;
        const std::string written = read(sentence, "zh");
        EXPECT_EQ(written, first + wanted + last) << failure(draw, sentence, written);
    }
}

}  // namespace
}  // namespace veve::language_sentence_spacing_tests

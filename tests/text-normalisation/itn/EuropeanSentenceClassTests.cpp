// Spanish, German and French spoken to written in running speech, one property per class of
// sentences, over the same generators in each language: digit strings keep every digit, a long
// cardinal is one number, ranges and lists keep their connectives; and in French the fixed
// expressions whose ordinal or fraction ranks nothing stay words. Each property states what must
// hold whatever was drawn; every draw has a seed of its own, printed with the sentence on failure.

#include <gtest/gtest.h>

#include "../SentenceClasses.h"
#include "../SentenceProperties.h"
#include "../TranscriptNumbers.h"

#include "tn/de/mod.h"
#include "tn/es/mod.h"
#include "tn/fr/mod.h"
#include "veve.h"

#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace veve {
namespace {

using testing::Draw;
using testing::joined;

struct EuropeanLanguage {
    const char* code;
    std::string (*speller)(int64_t);
    // The speller writes plain letters; the words as a transcript carries them.
    std::vector<std::pair<std::string, std::string>> spelling;
    // Whether a and b, joined by the language's "and", are one number: the rule of the language's
    // number words, stated on the values.
    bool (*joins)(int64_t a, int64_t b);
    std::vector<std::string> digits;   // "zero" to "nine" as said digit by digit
    std::vector<std::string> repeats;  // "double", "triple" where the language says them
    std::vector<std::string> code_frames;
    std::vector<std::string> number_frames;
    std::vector<std::string> nouns;
    // Connectives: and, or, between, from, to.
    std::string and_word, or_word, between_word, from_word, to_word;
    std::vector<std::pair<std::string, int>> scales;  // written scale words and their zeros
};

std::ostream& operator<<(std::ostream& out, const EuropeanLanguage& language) { return out << language.code; }

std::string read(const std::string& spoken, const char* code) { return testing::read_sentence(spoken, code); }

std::string failure(const Draw& draw, const std::string& spoken, const std::string& written) {
    return testing::failed_draw(draw, spoken, written);
}

// The speller's words with the language's letters.
std::string say(const EuropeanLanguage& language, int64_t value) {
    return testing::respelled(language.speller(value), language.spelling);
}

const EuropeanLanguage SPANISH{
    "es",
    tn::es::number_to_words,
    testing::spanish_spelling(),
    // "y" joins a tens word from treinta on to a units word, also one that counts thousands
    // ("ciento treinta y dos", "treinta y dos mil").
    [](int64_t a, int64_t b) {
        return a % 10 == 0 && a % 100 >= 30 && ((b >= 1 && b <= 9) || (a < 1000 && b / 1000 >= 2 && b / 1000 <= 9));
    },
    {"cero", "uno", "dos", "tres", "cuatro", "cinco", "seis", "siete", "ocho", "nueve"},
    {"triple"},
    {"el código es", "mi número es", "el pin es", "la referencia es", "marca"},
    {"contamos", "hoy vimos", "al final fueron", "llegaron"},
    {"personas", "sillas", "cajas", "votos", "años", "días", ""},
    "y", "o", "entre", "de", "a",
    {{"millones", 6}, {"millón", 6}, {"billones", 12}, {"billón", 12}},
};

const EuropeanLanguage GERMAN{
    "de",
    tn::de::number_to_words,
    testing::german_spelling(),
    // "und" joins a units word to a tens word ("drei und zwanzig", "drei und zwanzigtausend"), and
    // follows "hundert" or "tausend" before the rest of the number ("zweihundert und fünf",
    // "zweihundert und fünftausend", "tausend und zweihundert").
    [](int64_t a, int64_t b) {
        const auto tens = [](int64_t n) { return n >= 20 && n <= 90 && n % 10 == 0; };
        const bool hundreds = a % 100 == 0 && a % 1000 != 0;
        return (a >= 1 && a <= 9 && (tens(b) || (b >= 1000 && tens(b / 1000)))) || (hundreds && b < 100) ||
               (hundreds && a < 1000 && b >= 1000 && b / 1000 < 100) || (a % 1000 == 0 && a < 1'000'000 && b < 1000);
    },
    {"null", "eins", "zwei", "drei", "vier", "fünf", "sechs", "sieben", "acht", "neun"},
    {},
    {"der Code ist", "meine Kennung ist", "die PIN ist", "die Referenz ist", "wähle"},
    {"wir zählten", "heute sahen wir", "am Ende waren es", "es kamen"},
    {"Leute", "Stühle", "Kisten", "Stimmen", "Jahre", "Tage", ""},
    "und", "oder", "zwischen", "von", "bis",
    {{"millionen", 6}, {"million", 6}, {"milliarden", 9}, {"milliarde", 9}, {"billionen", 12}, {"billion", 12}},
};

const EuropeanLanguage FRENCH{
    "fr",
    tn::fr::number_to_words,
    testing::french_spelling(),
    // "et" joins vingt to soixante to un or onze ("cent vingt et un", "soixante et onze").
    [](int64_t a, int64_t b) { return a % 10 == 0 && a % 100 >= 20 && a % 100 <= 60 && (b == 1 || b == 11); },
    {"zéro", "un", "deux", "trois", "quatre", "cinq", "six", "sept", "huit", "neuf"},
    {"double", "triple"},
    {"le code est", "mon numéro est", "le code secret est", "la référence est", "composez"},
    {"nous avons compté", "hier nous avons vu", "au total il y avait", "sont venus"},
    {"personnes", "chaises", "caisses", "voix", "ans", "jours", ""},
    "et", "ou", "entre", "de", "à",
    {{"millions", 6}, {"million", 6}, {"milliards", 9}, {"milliard", 9}, {"billions", 12}, {"billion", 12}},
};

class EuropeanSentenceClasses : public ::testing::TestWithParam<EuropeanLanguage> {};

// A digit string said digit by digit: every digit comes back in its place, the zeros in front
// included, and no digit is added.
TEST_P(EuropeanSentenceClasses, DigitStringsKeepEveryDigit) {
    const EuropeanLanguage& language = GetParam();
    for (uint64_t seed = 1; seed <= 2000; ++seed) {
        Draw draw(seed);
        const std::string digits = testing::draw_digit_string(draw);
        const auto says = [&language](const char* word) {
            return std::find(language.repeats.begin(), language.repeats.end(), word) != language.repeats.end();
        };
        const std::vector<std::string> words = testing::say_digits(
            draw, digits, [&language](int digit) { return language.digits[static_cast<size_t>(digit)]; }, says("double"),
            says("triple"));
        const std::string& frame = draw.pick(language.code_frames);
        const std::string sentence = joined({frame, joined(words)});
        const std::string written = read(sentence, language.code);
        EXPECT_EQ(testing::written_digits(written), digits) << failure(draw, sentence, written);
        EXPECT_TRUE(testing::holds_in_order(written, testing::words_of(frame))) << failure(draw, sentence, written);
    }
}

// A cardinal of any length up to the quadrillions, as the language's speller says it, is one
// number, also where it has more words than the span limit of 16 tokens.
TEST_P(EuropeanSentenceClasses, LongCardinalsStayOneNumber) {
    const EuropeanLanguage& language = GetParam();
    for (uint64_t seed = 1; seed <= 2000; ++seed) {
        Draw draw(seed);
        const int64_t value = std::max<int64_t>(10, testing::draw_number(draw.random(), 999'999'999'999'999));
        const std::string& frame = draw.pick(language.number_frames);
        const std::string& noun = draw.pick(language.nouns);
        const std::string sentence = joined({frame, say(language, value), noun});
        const std::string written = read(sentence, language.code);
        EXPECT_EQ(testing::written_numbers(written, language.scales), std::vector<std::string>{std::to_string(value)})
            << failure(draw, sentence, written);
        EXPECT_TRUE(testing::holds_in_order(written, testing::words_of(joined({frame, noun}))))
            << failure(draw, sentence, written);
    }
}

// The text with each word that is a digit word (as the speller says 1 to 9) written as its digit:
// the languages write a lone digit as a word ("dos o tres"), a digit within a range in digits.
std::string digit_words_as_digits(const EuropeanLanguage& language, const std::string& text) {
    std::string out;
    for (std::string word : testing::words_of(text)) {
        const bool comma = word.ends_with(',');
        if (comma) word.pop_back();
        for (int64_t digit = 1; digit <= 9; ++digit)
            if (word == say(language, digit)) word = std::to_string(digit);
        out += (out.empty() ? "" : " ") + word + (comma ? "," : "");
    }
    return out;
}

// Lists and ranges of numbers: each number comes back as spoken, in digits or, for a lone digit,
// as the word the language writes, and the connectives and commas between them stay where they
// were.
TEST_P(EuropeanSentenceClasses, RangesAndListsKeepTheirConnectives) {
    const EuropeanLanguage& language = GetParam();
    for (uint64_t seed = 1; seed <= 2000; ++seed) {
        Draw draw(seed);
        const auto number = [&draw] { return testing::draw_list_number(draw); };
        std::vector<int64_t> values{number(), number()};
        std::vector<std::string> said{say(language, values[0]), say(language, values[1])};
        std::string list;
        std::vector<std::string> connectives;
        switch (draw.between(0, 3)) {
        case 0:
            // Words that make one number are no range, but German "zwischen" takes the two ends
            // apart whatever they are ("zwischen sieben und zwanzig" is 7 and 20).
            if (language.joins(values[0], values[1]) && std::string(language.code) != "de") continue;
            list = joined({language.between_word, said[0], language.and_word, said[1]});
            connectives = {language.between_word, language.and_word};
            break;
        case 1:
            list = joined({said[0], language.or_word, said[1]});
            connectives = {language.or_word};
            break;
        case 2:
            list = joined({language.from_word, said[0], language.to_word, said[1]});
            connectives = {language.from_word, language.to_word};
            break;
        default:
            values.push_back(number());
            said.push_back(say(language, values[2]));
            list = said[0] + ", " + joined({said[1], language.or_word, said[2]});
            connectives = {language.or_word};
            break;
        }
        const std::string& frame = draw.pick(language.number_frames);
        const std::string& noun = draw.pick(language.nouns);
        const std::string sentence = joined({frame, list, noun});
        const std::string written = read(sentence, language.code);
        std::vector<std::string> numbers;
        for (const int64_t value : values) numbers.push_back(std::to_string(value));
        EXPECT_EQ(testing::written_numbers(digit_words_as_digits(language, written), language.scales), numbers)
            << failure(draw, sentence, written);
        EXPECT_TRUE(testing::holds_in_order(written, connectives)) << failure(draw, sentence, written);
        EXPECT_TRUE(testing::holds_in_order(written, testing::words_of(joined({frame, noun}))))
            << failure(draw, sentence, written);
        EXPECT_EQ(testing::commas_in(written), testing::commas_in(sentence)) << failure(draw, sentence, written);
    }
}

INSTANTIATE_TEST_SUITE_P(Languages, EuropeanSentenceClasses, ::testing::Values(SPANISH, GERMAN, FRENCH),
                         [](const auto& info) { return std::string(info.param.code); });

// French fixed expressions whose ordinal or fraction word ranks or counts nothing stay as they
// were wherever they stand, while a number elsewhere in the sentence is still read; and where the
// ordinal ranks the noun after it, it is written in digits.
TEST(FrenchSentenceClasses, FixedExpressionsStayWords) {
    const std::vector<std::string> expressions{
        "au premier abord",   "en premier lieu",    "en second lieu",       "le premier ministre", "les premiers secours",
        "au premier plan",    "au second plan",     "pour la première fois", "de seconde main",    "un quart d'heure",
        "trois quarts d'heure", "le tiers monde",   "au second degré",      "de premier choix",   "en premier"};
    const std::vector<std::string> before{"", "hier", "je pense que", "elle a dit", "nous avons vu", "et puis"};
    const std::vector<std::string> after{"", "c'est vrai", "pour nous", "encore", "sans doute"};
    for (uint64_t seed = 1; seed <= 2000; ++seed) {
        Draw draw(seed);
        const std::string& expression = draw.pick(expressions);
        const int64_t counted = draw.between(10, 999);
        const bool withNumber = draw.chance(0.5);
        const std::string clause = withNumber ? "nous avons compté " + say(FRENCH, counted) + " caisses et" : "";
        const std::string sentence = joined({clause, draw.pick(before), expression, draw.pick(after)});
        const std::string written = read(sentence, "fr");
        EXPECT_TRUE(testing::holds_phrase(written, expression)) << failure(draw, sentence, written);
        const std::vector<std::string> numbers =
            withNumber ? std::vector<std::string>{std::to_string(counted)} : std::vector<std::string>{};
        EXPECT_EQ(testing::written_numbers(written, FRENCH.scales), numbers) << failure(draw, sentence, written);
    }
    for (const auto& [spoken, written] : std::vector<std::pair<std::string, std::string>>{
             {"le deuxième étage", "le 2ᵉ étage"}, {"la troisième personne", "la 3ᵉ personne"},
             {"le premier janvier", "le 1ᵉʳ janvier"}, {"un tiers de l'équipe", "1/3 de l'équipe"}})
        EXPECT_EQ(read(spoken, "fr"), written) << spoken;
}

}  // namespace
}  // namespace veve

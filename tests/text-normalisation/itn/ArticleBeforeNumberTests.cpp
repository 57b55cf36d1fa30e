// An article or the word for one before a number, in running speech in German, Spanish, French
// and English: it is never added into the number after it, whatever class reads that number
// (a count, a measure, an amount, a percentage, a decimal, a clock time), and it stays a word of
// the sentence; only where the words make one number ("eine Million", "ein hundert", "un millón")
// are they read as one. Every draw has a seed of its own, printed with its sentence on failure.

#include <gtest/gtest.h>

#include "../SentenceClasses.h"
#include "../SentenceProperties.h"
#include "../TranscriptNumbers.h"

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

namespace veve::article_before_number_tests {
namespace {

using testing::Draw;
using testing::joined;

// A number as said and the digits it is written with, in order.
struct Said {
    std::string words;
    std::string digits;
};

struct ArticleLanguage {
    const char* code;
    std::string (*words)(int64_t);
    std::vector<std::string> articles;
    // The articles that may be read as the digit 1 before another number ("one" in English).
    std::vector<std::string> counted;
    std::vector<std::string> before;
    std::vector<std::string> after;
    std::string decimal_word;
    // Units, currencies and percentages said after a number.
    std::vector<std::string> units;
    // A clock time of the hour and minutes as said, or nothing where the language says none here.
    std::string (*clock)(int64_t hour, int64_t minute);
    // Whether the clock writes the hour with two digits.
    bool padded_hour;
    // An article and a scale word that make one number, the scale word's value, and the scale words
    // a written number may keep after its digits.
    std::vector<std::pair<std::string, int64_t>> one_number;
    std::vector<std::pair<std::string, int>> scales;
};

std::ostream& operator<<(std::ostream& out, const ArticleLanguage& language) { return out << language.code; }

std::string german_clock(int64_t hour, int64_t minute) {
    return testing::german_words(hour) + " uhr " + testing::german_words(minute);
}
std::string french_clock(int64_t hour, int64_t minute) {
    return testing::french_words(hour) + (hour == 1 ? " heure " : " heures ") + testing::french_words(minute);
}

const ArticleLanguage GERMAN{
    "de",
    testing::german_words,
    {"ein", "eine", "einer", "einem", "einen", "eines"},
    {},
    {"", "wir haben", "es gab", "das war", "heute kam", "also"},
    {"", "oder so", "im ganzen", "genau", "bitte"},
    "komma",
    // A single digit before "prozent" stays a word, as before any word but a unit.
    {"kilometer", "euro", "kilogramm", "meter"},
    german_clock,
    true,
    {{"ein hundert", 100}, {"ein tausend", 1000}, {"eine million", 1'000'000}, {"eine milliarde", 1'000'000'000}},
    {{"millionen", 6}, {"million", 6}, {"milliarden", 9}, {"milliarde", 9}},
};

const ArticleLanguage SPANISH{
    "es",
    testing::spanish_words,
    {"un", "una"},
    {},
    {"", "tenemos", "hubo", "eso fue", "hoy vino", "pues"},
    {"", "más o menos", "en total", "exactamente", "gracias"},
    "coma",
    {"kilómetros", "euros", "por ciento", "kilogramos", "metros"},
    nullptr,
    false,
    {{"un millón", 1'000'000}},
    {{"millones", 6}, {"millón", 6}},
};

const ArticleLanguage FRENCH{
    "fr",
    testing::french_words,
    {"un", "une"},
    {},
    {"", "nous avons", "il y avait", "c'était", "hier est venu", "alors"},
    {"", "à peu près", "en tout", "exactement", "merci"},
    "virgule",
    {"kilomètres", "euros", "pour cent", "kilogrammes", "mètres"},
    french_clock,
    false,
    {{"un million", 1'000'000}, {"un milliard", 1'000'000'000}},
    {{"millions", 6}, {"million", 6}, {"milliards", 9}, {"milliard", 9}},
};

const ArticleLanguage ENGLISH{
    "en",
    testing::english_words,
    {"a", "one"},
    {"one"},
    {"", "we have", "there was", "that was", "today came", "so"},
    {"", "or so", "in total", "exactly", "thanks"},
    "point",
    {"kilometers", "dollars", "percent", "kilograms", "meters"},
    nullptr,
    false,
    {{"one hundred", 100}, {"one thousand", 1000}, {"one million", 1'000'000}, {"a million", 1'000'000}},
    {{"million", 6}, {"billion", 9}},
};

// A number of one of the classes, as said after an article.
Said number(Draw& draw, const ArticleLanguage& language) {
    const auto digits = [](int64_t value) { return std::to_string(value); };
    switch (draw.between(0, language.clock ? 3 : 2)) {
    case 0: {  // a count, of two to six digits
        const int64_t value = std::max<int64_t>(10, testing::draw_number(draw.random(), 999'999));
        return {language.words(value), digits(value)};
    }
    case 1: {  // a measure, an amount or a percentage, of a single digit half of the time
        const int64_t value = draw.chance(0.5) ? draw.between(2, 9) : draw.between(10, 999);
        return {joined({language.words(value), draw.pick(language.units)}), digits(value)};
    }
    case 2: {  // a decimal, with a unit or without
        const int64_t whole = draw.chance(0.5) ? draw.between(1, 9) : draw.between(10, 99);
        const int64_t fraction = draw.between(1, 9);
        const std::string unit = draw.chance(0.5) ? draw.pick(language.units) : "";
        return {joined({language.words(whole), language.decimal_word, language.words(fraction), unit}),
                digits(whole) + digits(fraction)};
    }
    default: {  // a clock time
        const int64_t hour = draw.between(1, 23);
        const int64_t minute = draw.between(10, 59);
        const std::string hours = (language.padded_hour && hour < 10 ? "0" : "") + digits(hour);
        return {language.clock(hour, minute), hours + digits(minute)};
    }
    }
}

class ArticleBeforeNumber : public ::testing::TestWithParam<ArticleLanguage> {};

// An article before a number stays a word, and the digits written are the number's own; the word
// for one may instead be written as the digit 1 before it, a number of its own.
TEST_P(ArticleBeforeNumber, IsNeverAddedIntoTheNumber) {
    const ArticleLanguage& language = GetParam();
    for (uint64_t seed = 1; seed <= 2500; ++seed) {
        Draw draw(seed);
        const std::string& article = draw.pick(language.articles);
        const std::string& first = draw.pick(language.before);
        const std::string& last = draw.pick(language.after);
        const Said said = number(draw, language);
        const std::string sentence = joined({first, article, said.words, last});
        const std::string written = testing::read_sentence(sentence, language.code);
        const std::string digits = testing::written_digits(written);
        const bool counted = std::find(language.counted.begin(), language.counted.end(), article) != language.counted.end();
        const bool asDigit = counted && digits == "1" + said.digits &&
                             testing::holds_in_order(written, testing::words_of(joined({first, "1", last})));
        if (asDigit) continue;
        EXPECT_EQ(digits, said.digits) << testing::failed_draw(draw, sentence, written);
        EXPECT_TRUE(testing::holds_in_order(written, testing::words_of(joined({first, article, last}))))
            << testing::failed_draw(draw, sentence, written);
    }
}

// Where an article and a scale word make one number, with the rest of the number after them or
// without, that number is written.
TEST_P(ArticleBeforeNumber, AndAScaleWordMakeOneNumber) {
    const ArticleLanguage& language = GetParam();
    for (uint64_t seed = 1; seed <= 500; ++seed) {
        Draw draw(seed);
        const auto& [words, scale] = draw.pick(language.one_number);
        const int64_t rest = draw.chance(0.5) ? 0 : draw.between(1, scale - 1);
        const std::string& first = draw.pick(language.before);
        const std::string& last = draw.pick(language.after);
        const std::string sentence = joined({first, words, rest == 0 ? "" : language.words(rest), last});
        const std::string written = testing::read_sentence(sentence, language.code);
        EXPECT_EQ(testing::written_numbers(written, language.scales), std::vector<std::string>{std::to_string(scale + rest)})
            << testing::failed_draw(draw, sentence, written);
        EXPECT_TRUE(testing::holds_in_order(written, testing::words_of(joined({first, last}))))
            << testing::failed_draw(draw, sentence, written);
    }
}

INSTANTIATE_TEST_SUITE_P(Languages, ArticleBeforeNumber, ::testing::Values(GERMAN, SPANISH, FRENCH, ENGLISH),
                         [](const auto& info) { return std::string(info.param.code); });

}  // namespace
}  // namespace veve::article_before_number_tests

// German sentences drawn at random (fixed seeds): words around whole numbers (grouped with full
// stops or not, years 1100-1999 among them), decimals with a comma or a full stop, amounts, times
// with and without their clock word, dates, percentages, measures, telephone numbers, ranges, rates
// ("2 €/Stück") and names joined to a number by a hyphen ("COVID-19"). Both paths say the same
// words, every number is read with its own words, no word is dropped or doubled, and the
// spoken-to-written direction writes the numbers back. Ordinals after articles and prepositions
// take their ending, for every ordinal.
#include "text-normalisation/SentenceProperties.h"
#include "text-normalisation/WrittenSentenceProperty.h"
#include "text-normalisation/fst/GrammarPathChecks.h"

#include "tn/de/date.h"
#include "tn/de/mod.h"
#include "tn/de/ordinal.h"
#include "tn/de/time.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

namespace veve::testing {
namespace {

namespace de = tn::de;

// Words no class reads and no number takes an ending or a reading from: none is an article, a
// preposition that asks for a case, a noun, a unit or a clock word.
const std::vector<std::string> GERMAN_WORDS{"wir", "haben", "heute", "und", "oder", "sind", "etwa", "noch", "dann",
                                            "gestern", "sehr", "gut", "kamen", "waren", "auch", "nur", "fast", "genau"};

std::string de_words(int64_t value) { return de::number_to_words(value); }
std::string de_digits(std::string_view digits) { return de::spell_digits(digits); }

// A whole number, grouped by thousands with full stops now and then; four digits from 1100 to
// 1999 are a year.
WrittenPiece de_whole_number(std::mt19937_64& random) {
    const int64_t value = draw_number(random, 999'999'999);
    if (value >= 1000 && between(random, 0, 1) == 0)
        return {grouped_digits(static_cast<uint64_t>(value), "."), false, {de_words(value)}, {}};
    const bool year = value >= 1100 && value <= 1999;
    return {std::to_string(value), false, {year ? de::date::verbalize_year(static_cast<uint32_t>(value)) : de_words(value)}, {}};
}

WrittenPiece de_negative_number(std::mt19937_64& random) {
    const int64_t value = draw_number(random, 99'999) + 1;
    return {"-" + std::to_string(value), false, {"minus " + de_words(value)}, {}};
}

// A decimal with a comma, or with a full stop before other than three digits.
WrittenPiece de_decimal(std::mt19937_64& random) {
    const int64_t whole = draw_number(random, 9999);
    std::string fraction = random_digits(random, 4);
    const bool point = between(random, 0, 1) == 0;
    if (point && fraction.size() == 3) fraction += "5";
    return {std::to_string(whole) + (point ? "." : ",") + fraction, false, {de_words(whole), de_digits(fraction)}, {}};
}

WrittenPiece de_money(std::mt19937_64& random) {
    const int64_t euros = draw_number(random, 99'999) + 2;
    const int cents = between(random, 1, 99);
    // One cent is "ein cent".
    return {std::to_string(euros) + "," + two_digits(cents) + " \u20AC", false, {de_words(euros), cents == 1 ? "ein" : de_words(cents)}, {}};
}

// A time with a colon, with or without its clock word, or with a full stop and the clock word.
WrittenPiece de_time(std::mt19937_64& random) {
    const auto hour = static_cast<uint32_t>(between(random, 0, 23));
    const auto minute = static_cast<uint32_t>(between(random, 0, 3) == 0 ? 0 : between(random, 1, 59));
    const std::string mm = two_digits(static_cast<int>(minute));
    switch (between(random, 0, 3)) {
    case 0: {
        // Midnight and noon are said without the clock word.
        const bool named = minute == 0 && (hour == 0 || hour == 12);
        return {std::to_string(hour) + ":" + mm, false, {de::time::format_time(hour, minute)},
                named ? std::vector<std::string>{} : std::vector<std::string>{"uhr"}};
    }
    case 1: return {std::to_string(hour) + ":" + mm + " Uhr", false, {de::time::clock_with_word(hour, minute)}, {"uhr"}};
    case 2: return {std::to_string(hour) + "." + mm + " Uhr", false, {de::time::clock_with_word(hour, minute)}, {"uhr"}};
    default: return {std::to_string(hour) + "." + mm + " h", false, {de::time::clock_with_word(hour, minute)}, {"uhr"}};
    }
}

WrittenPiece de_date(std::mt19937_64& random) {
    const int day = between(random, 1, 28), month = between(random, 1, 12), year = between(random, 1100, 2099);
    const std::string said_year = de::date::verbalize_year(static_cast<uint32_t>(year));
    const std::string day_words = de::ordinal::ordinal_word_ter(static_cast<uint64_t>(day));
    return {std::to_string(day) + "." + std::to_string(month) + "." + std::to_string(year), false, {day_words, said_year}, {}};
}

WrittenPiece de_percentage(std::mt19937_64& random) {
    const int64_t value = draw_number(random, 999) + 2;
    return {std::to_string(value) + "%", false, {de_words(value)}, {}};
}

WrittenPiece de_measure(std::mt19937_64& random) {
    const int64_t value = draw_number(random, 999'989) + 10;
    return {std::to_string(value) + pick(random, std::vector<std::string>{" km", " kg", " m", "km", " GB"}), false, {de_words(value)}, {}};
}

WrittenPiece de_telephone(std::mt19937_64& random) {
    const std::string area = "0" + std::to_string(between(random, 10, 99));
    const std::string number = std::to_string(between(random, 1'000'000, 9'999'999));
    if (between(random, 0, 1) == 0) return {area + " " + number, false, {de_digits(area), de_digits(number)}, {}};
    return {"+49 " + area.substr(1) + " " + number, false, {"plus " + de_digits("49"), de_digits(area.substr(1)), de_digits(number)}, {}};
}

// Two numbers with a hyphen before a noun: "5-7 Tage" is "fuenf bis sieben".
WrittenPiece de_range(std::mt19937_64& random) {
    const int low = between(random, 1, 20), high = low + between(random, 1, 20);
    return {std::to_string(low) + "-" + std::to_string(high) + " Tage", false, {de_words(low) + " bis " + de_words(high)}, {}};
}

// A number after a calling word that a noun after it says is a count ("ruf 150 Kunden"),
// not a number to call.
WrittenPiece de_count_after_call_word(std::mt19937_64& random) {
    const int64_t value = between(random, 100, 999);
    const std::string word = pick(random, std::vector<std::string>{"ruf", "rufen", "anrufen"});
    const std::string noun = pick(random, std::vector<std::string>{"Kunden", "Leute", "Gäste", "Mal"});
    return {word + " " + std::to_string(value) + " " + noun, false, {de_words(value)}, {}};
}

// A quantity or an amount per unit ("2 €/Stück", "200 mg/Tag"), said with "pro"; and a name
// joined to a number by a hyphen ("COVID-19").
WrittenPiece de_rate(std::mt19937_64& random) {
    const int64_t value = between(random, 2, 999);
    const std::string n = std::to_string(value);
    switch (between(random, 0, 2)) {
    case 0: return {n + " \u20AC/St\u00FCck", false, {de_words(value), "euro pro St\u00FCck"}, {}};
    case 1: return {n + " mg/Tag", false, {de_words(value), "milligramm pro Tag"}, {}};
    default: return {n + " km/l", false, {de_words(value), "kilometer pro liter"}, {}};
    }
}

WrittenPiece de_hyphened_name(std::mt19937_64& random) {
    const int64_t value = between(random, 1, 999);
    const std::string name = pick(random, std::vector<std::string>{"COVID", "Covid", "SARS-CoV", "F", "MP"});
    return {name + "-" + std::to_string(value), false, {name == "SARS-CoV" ? "SARS CoV" : name, de_words(value)}, {}};
}

const PieceMix GERMAN_MIX{
    .words = GERMAN_WORDS,
    .numbers = {de_whole_number, de_whole_number, de_negative_number, de_decimal, de_money, de_time, de_date,
                de_percentage, de_measure, de_telephone, de_range, de_count_after_call_word, de_rate, de_hyphened_name},
    .longest = 10,
    .full_stop = "."};

const WrittenSentenceProperty& german_sentences() {
    // A telephone number's groups are said with a comma between them.
    static const WrittenSentenceProperty property({"de", true, drawing(GERMAN_MIX), {{"uhr", "h"}}, ".:/%-"});
    return property;
}

INSTANTIATE_TEST_SUITE_P(German, WrittenSentences, ::testing::Values(WrittenSentenceSeeds{&german_sentences(), 28'111'000, 800}));

// The German speller writes umlauts and sharp s as two letters; the spoken-to-written direction
// reads them as written.
std::string with_umlauts(std::string text) {
    for (const auto& [plain, written] : {std::pair{"fuenf", "f\u00FCnf"}, std::pair{"zwoelf", "zw\u00F6lf"},
                                         std::pair{"dreissig", "drei\u00DFig"}, std::pair{"maerz", "m\u00E4rz"}})
        for (size_t at = text.find(plain); at != std::string::npos; at = text.find(plain, at)) text.replace(at, std::string(plain).size(), written);
    return text;
}

// A whole number of two to six digits, as the spoken-to-written direction writes back: single
// digits stay words there, and millions are written with their word.
WrittenPiece de_number_written_back(std::mt19937_64& random) {
    const int64_t value = draw_number(random, 999'989) + 10;
    const bool year = value >= 1100 && value <= 1999;
    return {std::to_string(value), false, {year ? de::date::verbalize_year(static_cast<uint32_t>(value)) : de_words(value)}, {}};
}

// Whole numbers, money and measures said in a sentence come back in the same digits.
TEST(GermanWrittenSentences, TheSpokenFormWritesTheSameNumbersBack) {
    const PieceMix mix{.words = GERMAN_WORDS, .numbers = {de_number_written_back, de_measure, de_money}, .longest = 8, .full_stop = ""};
    const WrittenSentenceProperty property({"de", true, drawing(mix), {}});
    property.expect_numbers_written_back(28'140'000, 300,
                                         [](const std::string& spoken) { return call(veve_normalize_sentence_lang(with_umlauts(spoken).c_str(), "de")); });
}

// The ending each article or preposition asks of the ordinal after it, on both paths: in a date
// ("am 3. Maerz"), and before a noun of each gender.
struct OrdinalCase {
    const char* before;
    const char* noun;  // "" for a date
    const char* ending;
};

// Two ordinals of one noun take the same ending, the one the words before the first ask with
// the noun after the last ("alle 36. und 39. Plätze", "den 100. und 103. Klassen", "vom 4. bis
// 20. Nov."); and a one before a noun is its article after any noun but one that labels a number
// ("Laufzeit 1 Jahr", but "Seite 1").
TEST(GermanWrittenSentences, TwoOrdinalsOfOneNounTakeOneEndingAndAOneBeforeANounAgrees) {
    struct Pair {
        const char* before;
        const char* noun;
        const char* ending;
    };
    const std::vector<Pair> pairs{{"alle", "Pl\u00E4tze", "en"}, {"den", "Klassen", "en"}, {"die", "Runde", "e"},
                                  {"beide", "Runden", "en"},       {"am", "Tag", "en"},       {"der", "Platz", "e"}};
    const char* joins[] = {"und", "oder", "bis"};
    std::mt19937_64 random(142'210'000);
    for (int round = 0; round < 120; ++round) {
        const Pair& pair = pick(random, pairs);
        const uint64_t first = static_cast<uint64_t>(between(random, 1, 120)), second = first + static_cast<uint64_t>(between(random, 1, 9));
        const std::string text = std::string("Wir nehmen ") + pair.before + " " + std::to_string(first) + ". " +
                                 joins[between(random, 0, 2)] + " " + std::to_string(second) + ". " + pair.noun + " heute.";
        std::string stems[2];
        for (int k = 0; k < 2; ++k) {
            std::string stem = de::ordinal::ordinal_word_ter(k == 0 ? first : second);
            stem.resize(stem.size() - 2);
            stems[k] = words_of(stem).back() + pair.ending;
        }
        for (const std::string& spoken :
             {call(veve_tn_normalize_sentence_lang(text.c_str(), "de")), call(veve_tn_fst(text.c_str(), "de"))}) {
            const std::vector<std::string> words = words_of(spoken);
            for (const std::string& wanted : stems)
                EXPECT_NE(std::find(words.begin(), words.end(), wanted), words.end())
                    << text << "\n  said: " << spoken << "\n  wanted: " << wanted;
        }
    }
    const std::pair<const char*, const char*> nouns[] = {{"Jahr", "ein"}, {"Frau", "eine"}, {"Kind", "ein"}, {"Tag", "ein"}};
    const char* heads[] = {"Laufzeit", "Dauer", "Gewinner", "Rest", "Ergebnis"};
    const char* labels[] = {"Seite", "Gleis", "Zimmer", "Kapitel"};
    for (int round = 0; round < 60; ++round) {
        const auto& [noun, one] = nouns[between(random, 0, 3)];
        const std::string counted = std::string("Die ") + heads[between(random, 0, 4)] + " 1 " + noun + " war gut.";
        const std::string labelled = std::string("Siehe ") + labels[between(random, 0, 3)] + " 1 " + noun + " dort.";
        for (const bool grammar : {false, true}) {
            const auto said = [grammar](const std::string& text) {
                return call(grammar ? veve_tn_fst(text.c_str(), "de") : veve_tn_normalize_sentence_lang(text.c_str(), "de"));
            };
            EXPECT_NE(said(counted).find(std::string(" ") + one + " " + noun), std::string::npos) << counted << "\n  said: " << said(counted);
            EXPECT_NE(said(labelled).find(std::string(" eins ") + noun), std::string::npos) << labelled << "\n  said: " << said(labelled);
        }
    }
}

TEST(GermanWrittenSentences, OrdinalsTakeTheEndingTheirArticleAsks) {
    const OrdinalCase cases[] = {{"am", "", "en"},        {"im", "Stock", "en"},   {"vom", "", "en"},
                                 {"zum", "Mal", "en"},    {"beim", "Versuch", "en"}, {"den", "Platz", "en"},
                                 {"der", "Platz", "e"},   {"die", "Runde", "e"},   {"das", "Jahr", "e"},
                                 {"sein", "Auto", "es"},  {"ein", "Jahr", "es"},   {"mein", "Versuch", "er"},
                                 {"eine", "Runde", "e"},  {"seinem", "Leben", "en"}};
    std::vector<uint64_t> values;
    for (uint64_t n = 1; n <= 31; ++n) values.push_back(n);
    for (const uint64_t n : {100ULL, 101ULL, 102ULL, 111ULL, 120ULL, 999ULL, 1000ULL, 1001ULL, 2024ULL, 10'000ULL,
                             123'456ULL, 1'000'000ULL})
        values.push_back(n);
    for (const OrdinalCase& c : cases) {
        for (const uint64_t n : values) {
            const bool date = std::string_view(c.noun).empty();
            if (date && n > 31) continue;
            const std::string text = std::string("Wir sind ") + c.before + " " + std::to_string(n) + ". " +
                                     (date ? "M\u00E4rz" : c.noun) + " da.";
            std::string stem = de::ordinal::ordinal_word_ter(n);
            stem.resize(stem.size() - 2);  // "dritter" without "er"
            const std::vector<std::string> last_word_of_stem = words_of(stem);
            const std::string expected_word = last_word_of_stem.back() + c.ending;
            for (const std::string& spoken :
                 {call(veve_tn_normalize_sentence_lang(text.c_str(), "de")), call(veve_tn_fst(text.c_str(), "de"))}) {
                const std::vector<std::string> words = words_of(spoken);
                EXPECT_NE(std::find(words.begin(), words.end(), expected_word), words.end())
                    << text << "\n  said: " << spoken << "\n  wanted: " << expected_word;
            }
        }
    }
}

}  // namespace
}  // namespace veve::testing

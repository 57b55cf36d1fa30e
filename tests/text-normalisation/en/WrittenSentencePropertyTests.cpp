// English sentences drawn at random (fixed seeds): words around whole numbers (grouped with
// commas), decimals, amounts, times, percentages, measures, telephone numbers, codes after their
// word, counts after such a word, ranges and rates ("200 mg/day"). Both paths say the same words,
// every number is read with its own words, no word is dropped or doubled, and the spoken-to-written
// direction writes the numbers back.
#include "text-normalisation/SentenceProperties.h"
#include "text-normalisation/WrittenSentenceProperty.h"
#include "text-normalisation/fst/GrammarPathChecks.h"

#include "tn/en/mod.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

namespace veve::testing {
namespace {

namespace en = tn::en;

// Words no class reads: none is a unit, a month, a code's name, a dial word or a counted noun.
const std::vector<std::string> ENGLISH_WORDS{"we", "saw", "then", "and", "or", "about", "nearly", "today", "they",
                                             "came", "here", "it", "was", "only", "also", "again"};

std::string en_words(int64_t value) { return en::number_to_words_and(static_cast<uint128>(value)); }
std::string en_digits(std::string_view digits) { return en::spell_digits(digits); }

// A whole number: below 1000 as written, from 1000 on grouped with commas (four plain digits
// would be a year).
WrittenPiece en_whole_number(std::mt19937_64& random) {
    const int64_t value = draw_number(random, 999'999'999);
    const std::string written = value >= 1000 ? grouped_digits(static_cast<uint64_t>(value), ",") : std::to_string(value);
    return {written, false, {en_words(value)}, {}};
}

WrittenPiece en_decimal(std::mt19937_64& random) {
    const int64_t whole = draw_number(random, 999);
    const std::string fraction = random_digits(random, 2);
    // The whole part of a decimal is said without "and".
    return {std::to_string(whole) + "." + fraction, false, {en::number_to_words(whole), en_digits(fraction)}, {}};
}

WrittenPiece en_percentage(std::mt19937_64& random) {
    const int64_t value = draw_number(random, 999) + 2;
    return {std::to_string(value) + "%", false, {en_words(value)}, {}};
}

WrittenPiece en_measure(std::mt19937_64& random) {
    const int64_t value = draw_number(random, 999) + 2;
    return {std::to_string(value) + pick(random, std::vector<std::string>{" km", " kg", " GB", "km"}), false, {en_words(value)}, {}};
}

// 555-0199, 415-555-0199 and +1 415-555-0199: read digit by digit, group by group.
WrittenPiece en_telephone(std::mt19937_64& random) {
    const std::string area = std::to_string(between(random, 200, 999)), exchange = std::to_string(between(random, 200, 999)),
                      line = std::to_string(between(random, 1000, 9999));
    switch (between(random, 0, 2)) {
    case 0: return {exchange + "-" + line, false, {en_digits(exchange), en_digits(line)}, {}};
    case 1: return {area + "-" + exchange + "-" + line, false, {en_digits(area), en_digits(exchange), en_digits(line)}, {}};
    default:
        return {"+1 " + area + "-" + exchange + "-" + line, false, {"plus one", en_digits(area), en_digits(exchange), en_digits(line)}, {}};
    }
}

// A code after its word: "dial 112", "PIN 4471", "extension 204".
WrittenPiece en_code(std::mt19937_64& random) {
    const std::string digits = std::to_string(between(random, 100, 9999));
    const std::string word = pick(random, std::vector<std::string>{"dial", "PIN", "extension", "code"});
    return {word + " " + digits, false, {en_digits(digits)}, {}};
}

// A number after a code's word that a noun after it says is a count: "call 150 people".
WrittenPiece en_count_after_code_word(std::mt19937_64& random) {
    const int64_t value = between(random, 100, 99'999);
    // Grouped from 1000 on, as four plain digits would be a year.
    const std::string written = value >= 1000 ? grouped_digits(static_cast<uint64_t>(value), ",") : std::to_string(value);
    const std::string word = pick(random, std::vector<std::string>{"call", "text", "dial", "phone", "called"});
    const std::string noun = pick(random, std::vector<std::string>{"people", "customers", "times", "friends", "clients", "users"});
    return {word + " " + written + " " + noun, false, {en_words(value)}, {}};
}

WrittenPiece en_range(std::mt19937_64& random) {
    const int low = between(random, 2, 20), high = low + between(random, 1, 20);
    return {std::to_string(low) + "-" + std::to_string(high) + " days", false, {en_words(low) + " to " + en_words(high)}, {}};
}

// A quantity or an amount per unit ("200 mg/day", "$3/kg"), said with "per".
WrittenPiece en_rate(std::mt19937_64& random) {
    const int64_t value = between(random, 2, 999);
    const std::string n = std::to_string(value);
    switch (between(random, 0, 2)) {
    case 0: return {n + " mg/day", false, {en_words(value), "milligrams per day"}, {}};
    case 1: return {"$" + n + "/kg", false, {en_words(value), "dollars per kilogram"}, {}};
    default: return {n + "km/L", false, {en_words(value), "kilometers per liter"}, {}};
    }
}

const PieceMix ENGLISH_MIX{
    .words = ENGLISH_WORDS,
    .numbers = {en_whole_number, en_whole_number, en_decimal, en_percentage, en_measure, en_telephone, en_code,
                en_count_after_code_word, en_range, en_rate},
    .longest = 10,
    .full_stop = "."};

const WrittenSentenceProperty& english_sentences() {
    // A telephone number's groups are said with a comma between them.
    static const WrittenSentenceProperty property({"en", true, drawing(ENGLISH_MIX), {}, ".:/%-"});
    return property;
}

INSTANTIATE_TEST_SUITE_P(English, WrittenSentences, ::testing::Values(WrittenSentenceSeeds{&english_sentences(), 27'214'000, 800}));

WrittenPiece en_number_written_back(std::mt19937_64& random) {
    const int64_t value = draw_number(random, 999'989) + 10;
    const std::string written = value >= 1000 ? grouped_digits(static_cast<uint64_t>(value), ",") : std::to_string(value);
    return {written, false, {en_words(value)}, {}};
}

// Whole numbers and measures said in a sentence come back in the same digits.
TEST(EnglishWrittenSentences, TheSpokenFormWritesTheSameNumbersBack) {
    const PieceMix mix{.words = ENGLISH_WORDS, .numbers = {en_number_written_back, en_measure}, .longest = 8, .full_stop = ""};
    const WrittenSentenceProperty property({"en", true, drawing(mix), {}});
    property.expect_numbers_written_back(27'230'000, 300,
                                         [](const std::string& spoken) { return call(veve_normalize_sentence(spoken.c_str())); });
}

}  // namespace
}  // namespace veve::testing

// Japanese sentences drawn at random (fixed seeds): words around numbers, grouped numbers,
// decimals, amounts, times, dates, percentages, measures, ordinals and rates ("300円/kg"), written
// with and without spaces. Both paths say the same words, every number is read with its own words,
// and no word is dropped or doubled.
#include "text-normalisation/SentenceProperties.h"
#include "text-normalisation/WrittenSentenceProperty.h"

#include "tn/ja/date.h"
#include "tn/ja/mod.h"
#include "tn/ja/time.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

namespace veve::testing {
namespace {

namespace ja = tn::ja;

// Words no class reads and no number takes in: none is a unit, a counter, a date or time character or a
// numeral.
const std::vector<std::string> JAPANESE_WORDS{
    "参加者は", "です",   "でした", "会議は", "電車は", "に出ます", "値段は", "くらい", "まで", "から", "そして",
    "今日は",   "合計で", "約",     "彼は",   "東京",   "大阪の",   "駅まで", "が",     "を",   "と",   "の",
    "、",       "。",     "ほど",   "以上"};

std::string ja_words(int64_t value) { return ja::number_to_words(value); }
std::string ja_digits(std::string_view digits) { return ja::spell_digits(digits); }

const NumberSpeech JAPANESE_NUMBERS{ja_words, ja_digits, "mainasu ", {}};

WrittenPiece ja_whole_number(std::mt19937_64& random) {
    return whole_number_piece(random, JAPANESE_NUMBERS, 9'999'999'999'999'999, {",", " "});
}

WrittenPiece ja_negative_number(std::mt19937_64& random) {
    return negative_number_piece(random, JAPANESE_NUMBERS, 100'000);
}

WrittenPiece ja_decimal_number(std::mt19937_64& random) {
    return quantity_piece(random, JAPANESE_NUMBERS, 999'999, 3, 1, "");
}

WrittenPiece ja_money(std::mt19937_64& random) {
    const int64_t amount = draw_number(random, 99'999'999) + 1;
    const std::string digits = between(random, 0, 1) ? grouped_digits(static_cast<uint64_t>(amount), ",")
                                                     : std::to_string(amount);
    switch (between(random, 0, 3)) {
    case 0: return {"\u00A5" + digits, false, {ja_words(amount)}, {}};
    case 1: return {digits + "\u5186", false, {ja_words(amount)}, {}};
    case 2: {
        const int cents = between(random, 1, 99);
        return {"$" + digits + "." + two_digits(cents), false, {ja_words(amount), ja_words(cents)}, {}};
    }
    default: return {(between(random, 0, 1) ? "\u20AC" : "\u00A3") + digits, false, {ja_words(amount)}, {}};
    }
}

// A time of day with a colon or with 時 and 分; the hour is said with "ji" once, also where 時
// follows the colon form.
WrittenPiece ja_clock_time(std::mt19937_64& random) {
    const auto hour = static_cast<uint32_t>(between(random, 0, 23));
    const auto minute = static_cast<uint32_t>(between(random, 0, 3) == 0 ? 0 : between(random, 1, 59));
    const std::vector<std::string> said{ja::time::format_time(hour, minute)};
    const std::string colon = std::to_string(hour) + ":" + two_digits(static_cast<int>(minute));
    switch (between(random, 0, 2)) {
    case 0: return {colon, false, said, {"ji"}};
    case 1: {
        std::string kanji = std::to_string(hour) + "\u6642";
        if (minute > 0) kanji += std::to_string(minute) + "\u5206";
        return {kanji, false, said, {"ji"}};
    }
    default: return {colon + (between(random, 0, 1) ? " " : "") + "\u6642", false, said, {"ji"}};
    }
}

// A date with 年, 月 and 日, with the month and day alone, or in digits with / or -.
WrittenPiece ja_date(std::mt19937_64& random) {
    const int year = between(random, 1000, 2999);
    const int month = between(random, 1, 12);
    const int day = between(random, 1, 31);
    const std::string month_words = ja::date::month_to_romaji(static_cast<uint32_t>(month));
    const std::string day_words = ja::date::day_to_romaji(static_cast<uint32_t>(day));
    const std::vector<std::string> said{ja_words(year), month_words, day_words};
    const std::string y = std::to_string(year), m = std::to_string(month), d = std::to_string(day);
    switch (between(random, 0, 3)) {
    case 0: return {y + "\u5E74" + m + "\u6708" + d + "\u65E5", false, said, {}};
    case 1: return {m + "\u6708" + d + "\u65E5", false, {month_words, day_words}, {}};
    case 2: return {y + "/" + two_digits(month) + "/" + two_digits(day), false, said, {}};
    default: return {y + "-" + two_digits(month) + "-" + two_digits(day), false, said, {}};
    }
}

WrittenPiece ja_percentage(std::mt19937_64& random) { return quantity_piece(random, JAPANESE_NUMBERS, 999, 1, 3, "%"); }

WrittenPiece ja_measure(std::mt19937_64& random) {
    // Units of one letter need a space before them.
    const std::vector<std::string> units{" km", "km", " kg", "kg", " m", " g", "cm", "mm", " ml", " GB", "MB", " mph"};
    const std::string& unit = pick(random, units);
    WrittenPiece piece = quantity_piece(random, JAPANESE_NUMBERS, 999'999, 2, 4, unit);
    // Miles an hour are "mairu mai ji".
    if (unit == " mph") piece.unit_words.push_back("ji");
    return piece;
}

WrittenPiece ja_ordinal(std::mt19937_64& random) {
    const int64_t value = draw_number(random, 9999) + 1;
    return {"\u7B2C" + std::to_string(value), false, {"dai " + ja_words(value)}, {}};
}

// Whole numbers twice as often as each other kind of number.
// An amount or a quantity per unit ("300円/kg", "200mg/日"), said with "mai".
WrittenPiece ja_rate(std::mt19937_64& random) {
    const int64_t value = between(random, 2, 999);
    const std::string n = std::to_string(value);
    if (between(random, 0, 1) == 0) return {n + "\u5186/kg", false, {ja_words(value), "en mai kiroguramu"}, {}};
    return {n + "mg/\u65E5", false, {ja_words(value), "miriguramu mai \u65E5"}, {}};
}

const PieceMix JAPANESE_MIX{
    .words = JAPANESE_WORDS,
    .numbers = {ja_whole_number, ja_whole_number, ja_negative_number, ja_decimal_number, ja_money, ja_clock_time,
                ja_date, ja_percentage, ja_measure, ja_ordinal, ja_rate},
    .longest = 9,
    .comma = ", ",
    .comma_attached = false,
    .full_stop = "",
    .loose_spaces = true};

const WrittenSentenceProperty& japanese_sentences() {
    static const WrittenSentenceProperty property({"ja", false, drawing(JAPANESE_MIX), {{"ji", "\u6642"}}});
    return property;
}

INSTANTIATE_TEST_SUITE_P(Japanese, WrittenSentences,
                         ::testing::Values(WrittenSentenceSeeds{&japanese_sentences(), 29'107'000, 1000}));

}  // namespace
}  // namespace veve::testing

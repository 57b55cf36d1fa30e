// Japanese sentences drawn at random (fixed seeds): words around numbers, grouped numbers,
// decimals, amounts, times, dates, percentages, measures and ordinals, written with and without
// spaces. Both paths say the same words, every number is read with its own words, and no word
// is dropped or doubled.
#include "text-normalisation/SentenceProperties.h"
#include "text-normalisation/WrittenSentenceProperty.h"

#include "tn/ja/date.h"
#include "tn/ja/mod.h"
#include "tn/ja/time.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

namespace {

using veve::testing::pick;
using veve::testing::WrittenPiece;
using veve::testing::WrittenSentenceProperty;
namespace ja = veve::tn::ja;

// Words no class reads and no number takes in: none is a unit, a date or time character or a
// numeral.
const std::vector<std::string> JAPANESE_WORDS{"参加者は", "です", "でした", "会議は", "電車は", "に出ます", "値段は",
                                              "くらい", "まで", "から", "そして", "今日は", "合計で", "約", "彼は",
                                              "東京", "大阪の", "駅まで", "が", "を", "と", "の", "人です", "個",
                                              "本", "回", "階", "歳", "、", "。", "ほど", "以上"};

int ja_between(std::mt19937_64& random, int low, int high) {
    return std::uniform_int_distribution<int>(low, high)(random);
}

std::string ja_two_digits(int value) { return (value < 10 ? "0" : "") + std::to_string(value); }

// A space before or after a piece now and then, as Japanese text sets digits apart.
std::string ja_spaced_now_and_then(std::mt19937_64& random, std::string written) {
    if (ja_between(random, 0, 3) == 0) written.insert(0, " ");
    if (ja_between(random, 0, 3) == 0) written += ' ';
    return written;
}

std::string ja_words(int64_t value) { return ja::number_to_words(value); }

// A whole number: as digits, or grouped by threes with commas or spaces.
WrittenPiece ja_whole_number(std::mt19937_64& random) {
    const auto value = static_cast<uint64_t>(veve::testing::draw_number(random, 9'999'999'999'999'999));
    std::string written = std::to_string(value);
    if (value >= 1000) {
        const int shape = ja_between(random, 0, 2);
        if (shape == 1) written = veve::testing::grouped_digits(value, ",");
        if (shape == 2) written = veve::testing::grouped_digits(value, " ");
    }
    return {written, false, {ja_words(static_cast<int64_t>(value))}, {}};
}

WrittenPiece ja_negative_number(std::mt19937_64& random) {
    const int64_t value = veve::testing::draw_number(random, 99'999) + 1;
    return {"-" + std::to_string(value), false, {"mainasu " + ja_words(value)}, {}};
}

WrittenPiece ja_decimal_number(std::mt19937_64& random) {
    const int64_t whole = veve::testing::draw_number(random, 999'999);
    std::string fraction;
    for (int digits = ja_between(random, 1, 3); digits > 0; --digits) fraction += static_cast<char>('0' + ja_between(random, 0, 9));
    return {std::to_string(whole) + "." + fraction, false, {ja_words(whole), ja::spell_digits(fraction)}, {}};
}

WrittenPiece ja_money(std::mt19937_64& random) {
    const int64_t amount = veve::testing::draw_number(random, 99'999'999) + 1;
    const std::string digits = ja_between(random, 0, 1) ? veve::testing::grouped_digits(static_cast<uint64_t>(amount), ",")
                                                          : std::to_string(amount);
    switch (ja_between(random, 0, 3)) {
    case 0: return {"\u00A5" + digits, false, {ja_words(amount)}, {}};
    case 1: return {digits + "\u5186", false, {ja_words(amount)}, {}};
    case 2: {
        const int cents = ja_between(random, 1, 99);
        return {"$" + digits + "." + ja_two_digits(cents), false, {ja_words(amount), ja_words(cents)}, {}};
    }
    default: return {(ja_between(random, 0, 1) ? "\u20AC" : "\u00A3") + digits, false, {ja_words(amount)}, {}};
    }
}

// A time of day with a colon or with 時 and 分; the hour is said with "ji" once, also where 時
// follows the colon form.
WrittenPiece ja_clock_time(std::mt19937_64& random) {
    const auto hour = static_cast<uint32_t>(ja_between(random, 0, 23));
    const auto minute = static_cast<uint32_t>(ja_between(random, 0, 3) == 0 ? 0 : ja_between(random, 1, 59));
    const std::vector<std::string> said{ja::time::format_time(hour, minute)};
    const std::string colon = std::to_string(hour) + ":" + ja_two_digits(static_cast<int>(minute));
    switch (ja_between(random, 0, 2)) {
    case 0: return {colon, false, said, {"ji"}};
    case 1: {
        std::string kanji = std::to_string(hour) + "\u6642";
        if (minute > 0) kanji += std::to_string(minute) + "\u5206";
        return {kanji, false, said, {"ji"}};
    }
    default: return {colon + (ja_between(random, 0, 1) ? " " : "") + "\u6642", false, said, {"ji"}};
    }
}

// A date with 年, 月 and 日, with the month and day alone, or in digits with / or -.
WrittenPiece ja_date(std::mt19937_64& random) {
    const int year = ja_between(random, 1000, 2999);
    const int month = ja_between(random, 1, 12);
    const int day = ja_between(random, 1, 31);
    const std::string month_words = ja::date::month_to_romaji(static_cast<uint32_t>(month));
    const std::string day_words = ja::date::day_to_romaji(static_cast<uint32_t>(day));
    const std::vector<std::string> said{ja_words(year), month_words, day_words};
    const std::string y = std::to_string(year), m = std::to_string(month), d = std::to_string(day);
    switch (ja_between(random, 0, 3)) {
    case 0: return {y + "\u5E74" + m + "\u6708" + d + "\u65E5", false, said, {}};
    case 1: return {m + "\u6708" + d + "\u65E5", false, {month_words, day_words}, {}};
    case 2: return {y + "/" + ja_two_digits(month) + "/" + ja_two_digits(day), false, said, {}};
    default: return {y + "-" + ja_two_digits(month) + "-" + ja_two_digits(day), false, said, {}};
    }
}

WrittenPiece ja_percentage(std::mt19937_64& random) {
    const int64_t whole = veve::testing::draw_number(random, 999);
    if (ja_between(random, 0, 2) == 0) {
        const std::string fraction = std::to_string(ja_between(random, 0, 9));
        return {std::to_string(whole) + "." + fraction + "%", false, {ja_words(whole), ja::spell_digits(fraction)}, {}};
    }
    return {std::to_string(whole) + "%", false, {ja_words(whole)}, {}};
}

WrittenPiece ja_measure(std::mt19937_64& random) {
    // Units of one letter need a space before them.
    const std::vector<std::string> units{" km", "km", " kg", "kg", " m", " g", "cm", "mm", " ml", " GB", "MB", " mph"};
    const int64_t value = veve::testing::draw_number(random, 999'999);
    const std::string& unit = pick(random, units);
    // Miles an hour are "mairu mai ji".
    const std::vector<std::string> hour = unit == " mph" ? std::vector<std::string>{"ji"} : std::vector<std::string>{};
    return {std::to_string(value) + unit, false, {ja_words(value)}, hour};
}

WrittenPiece ja_ordinal(std::mt19937_64& random) {
    const int64_t value = veve::testing::draw_number(random, 9999) + 1;
    return {"\u7B2C" + std::to_string(value), false, {"dai " + ja_words(value)}, {}};
}

WrittenPiece japanese_number(std::mt19937_64& random) {
    using Draw = WrittenPiece (*)(std::mt19937_64&);
    static const std::vector<Draw> draws{ja_whole_number, ja_whole_number, ja_negative_number, ja_decimal_number, ja_money,
                                         ja_clock_time,   ja_date,         ja_percentage,      ja_measure,        ja_ordinal};
    WrittenPiece piece = pick(random, draws)(random);
    piece.written = ja_spaced_now_and_then(random, piece.written);
    return piece;
}

// Two to nine pieces, no two numbers side by side unless a comma stands between them.
std::vector<WrittenPiece> draw_japanese(std::mt19937_64& random) {
    std::vector<WrittenPiece> pieces;
    const int count = ja_between(random, 2, 9);
    bool after_number = ja_between(random, 0, 3) != 0;  // mostly words first
    for (int i = 0; i < count; ++i) {
        const bool number = !after_number && ja_between(random, 0, 9) < 5;
        pieces.push_back(number ? japanese_number(random) : veve::testing::plain_piece(pick(random, JAPANESE_WORDS)));
        after_number = number;
        // A comma and a space: the numbers on either side are read apart.
        if (number && ja_between(random, 0, 5) == 0) {
            pieces.push_back(veve::testing::plain_piece(", "));
            after_number = false;
        }
    }
    return pieces;
}

const WrittenSentenceProperty& japanese_sentences() {
    static const WrittenSentenceProperty property({"ja", false, draw_japanese, {{"ji", "\u6642"}}});
    return property;
}

constexpr uint64_t JAPANESE_FIRST_SEED = 29'107'000;
constexpr int JAPANESE_SENTENCES = 1000;

TEST(JapaneseWrittenSentences, BothPathsSayTheSameWords) {
    for (const auto& sentence : japanese_sentences().sentences(JAPANESE_FIRST_SEED, JAPANESE_SENTENCES))
        EXPECT_TRUE(japanese_sentences().paths_agree(sentence));
}

TEST(JapaneseWrittenSentences, EveryNumberIsReadWithItsWords) {
    const WrittenSentenceProperty& property = japanese_sentences();
    for (const auto& sentence : property.sentences(JAPANESE_FIRST_SEED, JAPANESE_SENTENCES)) {
        EXPECT_TRUE(property.reads_every_number(sentence, property.grammar_path(sentence)));
        EXPECT_TRUE(property.reads_every_number(sentence, property.sentence_search(sentence)));
    }
}

TEST(JapaneseWrittenSentences, NoWordIsDroppedOrDoubled) {
    const WrittenSentenceProperty& property = japanese_sentences();
    for (const auto& sentence : property.sentences(JAPANESE_FIRST_SEED, JAPANESE_SENTENCES)) {
        EXPECT_TRUE(property.keeps_every_word(sentence, property.grammar_path(sentence)));
        EXPECT_TRUE(property.keeps_every_word(sentence, property.sentence_search(sentence)));
    }
}

}  // namespace

// Hindi sentences drawn at random (fixed seeds), in Devanagari and in romanised Hindi: words
// around numbers grouped the Indian way, the Western way and with spaces, decimals, amounts,
// times with and without their clock word, dates, percentages and measures. Both paths say the
// same words, every number is read with its own words, and no word is dropped or doubled.
#include "text-normalisation/SentenceProperties.h"
#include "text-normalisation/WrittenSentenceProperty.h"

#include "tn/hi/mod.h"
#include "tn/hi/time.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

namespace {

using veve::testing::pick;
using veve::testing::WrittenPiece;
using veve::testing::WrittenSentenceProperty;
namespace hi = veve::tn::hi;

// Words no class reads and no number takes in: none is a unit, a scale, a clock word or a
// number word.
const std::vector<std::string> HINDI_WORDS{
    "\u092E\u0947\u0930\u0947", "\u092A\u093E\u0938", "\u0915\u0947\u0932\u0947", "\u0939\u0948\u0902",
    "\u0915\u0940\u092E\u0924", "\u0939\u0948", "\u0932\u094B\u0917", "\u0906\u090F", "\u0938\u092D\u093E",
    "\u0936\u0941\u0930\u0942", "\u0939\u0941\u0908", "\u092A\u0930", "\u0926\u0942\u0930\u0940", "\u0915\u093E",
    "\u0915\u0940", "\u0914\u0930", "\u092E\u0947\u0902", "\u0938\u0947", "\u0924\u0915", "\u0932\u0917\u092D\u0917",
    "\u0915\u0941\u0932", "\u0906\u091C", "\u0964", "mere", "paas", "kele", "hain", "sabha", "shuru", "hui", "gaadi",
    "par", "chalti", "hai", "budget", "ka", "log", "aaye", "keemat", "doori", "mein", "tak", "lagbhag", "aaj"};

const std::string BAJE = "\u092C\u091C\u0947";  // बजे

int hi_between(std::mt19937_64& random, int low, int high) { return std::uniform_int_distribution<int>(low, high)(random); }

std::string hi_two_digits(int value) { return (value < 10 ? "0" : "") + std::to_string(value); }

std::string hi_words(int64_t value) { return hi::number_to_words(value); }

std::string hi_fraction(std::mt19937_64& random, int most) {
    std::string digits;
    for (int count = hi_between(random, 1, most); count > 0; --count) digits += static_cast<char>('0' + hi_between(random, 0, 9));
    return digits;
}

// Digits as written: plain, or grouped the Indian way or the Western way with commas, or with
// spaces (amounts of money only in groups of three).
std::string hi_written(std::mt19937_64& random, uint64_t value, bool amount = false) {
    if (value < 1000) return std::to_string(value);
    switch (hi_between(random, 0, 3)) {
    case 1: return veve::testing::grouped_digits(value, ",", true);
    case 2: return veve::testing::grouped_digits(value, ",");
    case 3: return veve::testing::grouped_digits(value, " ", !amount && hi_between(random, 0, 1) == 0);
    default: return std::to_string(value);
    }
}

WrittenPiece hi_whole_number(std::mt19937_64& random) {
    const auto value = static_cast<uint64_t>(veve::testing::draw_number(random, 999'999'999'999'999'999));
    return {hi_written(random, value), false, {hi_words(static_cast<int64_t>(value))}, {}};
}

WrittenPiece hi_negative_number(std::mt19937_64& random) {
    const int64_t value = veve::testing::draw_number(random, 99'999) + 1;
    return {"-" + std::to_string(value), false, {"rhin " + hi_words(value)}, {}};
}

// A decimal, now and then with a scale word after it.
WrittenPiece hi_decimal_number(std::mt19937_64& random) {
    const int64_t whole = veve::testing::draw_number(random, 99'999);
    const std::string fraction = hi_fraction(random, 3);
    std::string written = std::to_string(whole) + "." + fraction;
    if (hi_between(random, 0, 2) == 0) written += pick(random, std::vector<std::string>{" lakh", " crore", " hazaar"});
    return {written, false, {hi_words(whole), hi::spell_digits(fraction)}, {}};
}

WrittenPiece hi_money(std::mt19937_64& random) {
    const auto amount = static_cast<uint64_t>(veve::testing::draw_number(random, 99'999'999) + 1);
    const std::string digits = hi_written(random, amount, true);
    const std::vector<std::string> whole{hi_words(static_cast<int64_t>(amount))};
    const int cents = hi_between(random, 1, 99);
    switch (hi_between(random, 0, 4)) {
    case 0: return {"\u20B9" + digits, false, whole, {}};
    case 1: return {"\u20B9" + digits + "." + hi_two_digits(cents), false, {whole[0], hi_words(cents)}, {}};
    case 2: return {"Rs. " + digits, false, whole, {}};
    case 3: return {"$" + digits + "." + hi_two_digits(cents), false, {whole[0], hi_words(cents)}, {}};
    default: return {(hi_between(random, 0, 1) ? "\u20AC" : "\u00A3") + digits, false, whole, {}};
    }
}

// A time of day with a colon, with or without its clock word after it, or an hour with its
// clock word: "baje" (or "baj kar" before the minutes) once.
WrittenPiece hi_clock_time(std::mt19937_64& random) {
    const auto hour = static_cast<uint32_t>(hi_between(random, 0, 23));
    const auto minute = static_cast<uint32_t>(hi_between(random, 0, 3) == 0 ? 0 : hi_between(random, 1, 59));
    const std::string colon = std::to_string(hour) + ":" + hi_two_digits(static_cast<int>(minute));
    switch (hi_between(random, 0, 3)) {
    case 0: return {colon, false, {hi::time::format_time(hour, minute)}, {"baje"}};
    case 1: return {colon + " " + BAJE, false, {hi::time::format_time(hour, minute)}, {"baje"}};
    case 2: return {colon + " baje", false, {hi::time::format_time(hour, minute)}, {"baje"}};
    default: return {std::to_string(hour) + " " + (hi_between(random, 0, 1) ? BAJE : "baje"), false,
                     {hi::time::format_time(hour, 0)}, {"baje"}};
    }
}

// A date: day, month and year in digits, or with an English month name; spoken day, month, year.
WrittenPiece hi_date(std::mt19937_64& random) {
    static const std::vector<std::string> months{"January", "February", "March",     "April",   "May",      "June",
                                                 "July",    "August",   "September", "October", "November", "December"};
    const int year = hi_between(random, 1000, 2999);
    const int month = hi_between(random, 1, 12);
    const int day = hi_between(random, 1, 28);
    const std::vector<std::string> said{hi_words(day), hi_words(year)};
    const std::string& name = months[static_cast<size_t>(month - 1)];
    switch (hi_between(random, 0, 2)) {
    case 0: return {hi_two_digits(day) + "/" + hi_two_digits(month) + "/" + std::to_string(year), false, said, {}};
    case 1: return {std::to_string(day) + " " + name + " " + std::to_string(year), false, said, {}};
    default: return {name + " " + std::to_string(day) + ", " + std::to_string(year), false, said, {}};
    }
}

WrittenPiece hi_percentage(std::mt19937_64& random) {
    const int64_t whole = veve::testing::draw_number(random, 999);
    if (hi_between(random, 0, 2) == 0) {
        const std::string fraction = hi_fraction(random, 1);
        return {std::to_string(whole) + "." + fraction + "%", false, {hi_words(whole), hi::spell_digits(fraction)}, {}};
    }
    return {std::to_string(whole) + "%", false, {hi_words(whole)}, {}};
}

WrittenPiece hi_measure(std::mt19937_64& random) {
    // Units of one letter need a space before them.
    const std::vector<std::string> units{" km", "km", " kg", "kg", " m", " l", " GB", " ml", "cm", " mph"};
    const std::string& unit = pick(random, units);
    if (hi_between(random, 0, 3) == 0) {
        const int64_t whole = veve::testing::draw_number(random, 999);
        const std::string fraction = hi_fraction(random, 2);
        return {std::to_string(whole) + "." + fraction + unit, false, {hi_words(whole), hi::spell_digits(fraction)}, {}};
    }
    const int64_t value = veve::testing::draw_number(random, 999'999);
    return {std::to_string(value) + unit, false, {hi_words(value)}, {}};
}

WrittenPiece hindi_number(std::mt19937_64& random) {
    using Draw = WrittenPiece (*)(std::mt19937_64&);
    static const std::vector<Draw> draws{hi_whole_number, hi_whole_number, hi_negative_number, hi_decimal_number,
                                         hi_money,        hi_clock_time,   hi_date,            hi_percentage,
                                         hi_measure};
    return pick(random, draws)(random);
}

// Two to ten pieces: no two numbers side by side unless a comma stands between them, and now
// and then a comma or a full stop right after a piece.
std::vector<WrittenPiece> draw_hindi(std::mt19937_64& random) {
    std::vector<WrittenPiece> pieces;
    const int count = hi_between(random, 2, 10);
    bool after_number = hi_between(random, 0, 3) != 0;  // mostly words first
    for (int i = 0; i < count; ++i) {
        const bool number = !after_number && hi_between(random, 0, 9) < 5;
        pieces.push_back(number ? hindi_number(random) : veve::testing::plain_piece(pick(random, HINDI_WORDS)));
        after_number = number;
        if (hi_between(random, 0, 7) == 0) {
            pieces.push_back(veve::testing::plain_piece(",", true));
            after_number = false;
        }
    }
    if (hi_between(random, 0, 2) == 0) pieces.push_back(veve::testing::plain_piece(".", true));
    return pieces;
}

const WrittenSentenceProperty& hindi_sentences() {
    static const WrittenSentenceProperty property({"hi", true, draw_hindi, {{"baje", "baj", BAJE}}});
    return property;
}

constexpr uint64_t HINDI_FIRST_SEED = 29'103'000;
constexpr int HINDI_SENTENCES = 1000;

TEST(HindiWrittenSentences, BothPathsSayTheSameWords) {
    for (const auto& sentence : hindi_sentences().sentences(HINDI_FIRST_SEED, HINDI_SENTENCES))
        EXPECT_TRUE(hindi_sentences().paths_agree(sentence));
}

TEST(HindiWrittenSentences, EveryNumberIsReadWithItsWords) {
    const WrittenSentenceProperty& property = hindi_sentences();
    for (const auto& sentence : property.sentences(HINDI_FIRST_SEED, HINDI_SENTENCES)) {
        EXPECT_TRUE(property.reads_every_number(sentence, property.grammar_path(sentence)));
        EXPECT_TRUE(property.reads_every_number(sentence, property.sentence_search(sentence)));
    }
}

TEST(HindiWrittenSentences, NoWordIsDroppedOrDoubled) {
    const WrittenSentenceProperty& property = hindi_sentences();
    for (const auto& sentence : property.sentences(HINDI_FIRST_SEED, HINDI_SENTENCES)) {
        EXPECT_TRUE(property.keeps_every_word(sentence, property.grammar_path(sentence)));
        EXPECT_TRUE(property.keeps_every_word(sentence, property.sentence_search(sentence)));
    }
}

}  // namespace

// Hindi sentences drawn at random (fixed seeds), in Devanagari and in romanised Hindi: words around
// numbers grouped the Indian way, the Western way and with spaces, decimals, amounts, times with
// and without their clock word, dates, percentages, measures, rates ("₹30/kg") and names joined to
// a number by a hyphen ("COVID-19"). Both paths say the same words, every number is read with its
// own words, and no word is dropped or doubled.
#include "text-normalisation/SentenceProperties.h"
#include "text-normalisation/WrittenSentenceProperty.h"

#include "tn/hi/mod.h"
#include "tn/hi/time.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

namespace veve::testing {
namespace {

namespace hi = tn::hi;

// Words no class reads and no number takes in: none is a unit, a scale, a clock word or a
// number word.
const std::vector<std::string> HINDI_WORDS{
    "मेरे", "पास", "केले", "हैं", "कीमत", "है", "लोग", "आए", "सभा", "शुरू", "हुई", "पर", "दूरी", "का", "की", "और",
    "में", "से", "तक", "लगभग", "कुल", "आज", "।", "mere", "paas", "kele", "hain", "sabha", "shuru", "hui", "gaadi",
    "par", "chalti", "hai", "budget", "ka", "log", "aaye", "keemat", "doori", "mein", "tak", "lagbhag", "aaj"};

const std::string BAJE = "बजे";

std::string hi_words(int64_t value) { return hi::number_to_words(value); }
std::string hi_digits(std::string_view digits) { return hi::spell_digits(digits); }

const NumberSpeech HINDI_NUMBERS{hi_words, hi_digits, "rhin ", {}};

// Digits as written: plain, or grouped the Indian way or the Western way with commas, or with
// spaces (amounts of money only in groups of three).
std::string hi_written(std::mt19937_64& random, uint64_t value, bool amount = false) {
    if (value < 1000) return std::to_string(value);
    switch (between(random, 0, 3)) {
    case 1: return grouped_digits(value, ",", true);
    case 2: return grouped_digits(value, ",");
    case 3: return grouped_digits(value, " ", !amount && between(random, 0, 1) == 0);
    default: return std::to_string(value);
    }
}

WrittenPiece hi_whole_number(std::mt19937_64& random) {
    const auto value = static_cast<uint64_t>(draw_number(random, 999'999'999'999'999'999));
    return {hi_written(random, value), false, {hi_words(static_cast<int64_t>(value))}, {}};
}

WrittenPiece hi_negative_number(std::mt19937_64& random) {
    return negative_number_piece(random, HINDI_NUMBERS, 100'000);
}

// A decimal, now and then with a scale word after it.
WrittenPiece hi_decimal_number(std::mt19937_64& random) {
    const std::string scale =
        between(random, 0, 2) == 0 ? pick(random, std::vector<std::string>{" lakh", " crore", " hazaar"}) : "";
    return quantity_piece(random, HINDI_NUMBERS, 99'999, 3, 1, scale);
}

WrittenPiece hi_money(std::mt19937_64& random) {
    const auto amount = static_cast<uint64_t>(draw_number(random, 99'999'999) + 1);
    const std::string digits = hi_written(random, amount, true);
    const std::vector<std::string> whole{hi_words(static_cast<int64_t>(amount))};
    const int cents = between(random, 1, 99);
    switch (between(random, 0, 4)) {
    case 0: return {"\u20B9" + digits, false, whole, {}};
    case 1: return {"\u20B9" + digits + "." + two_digits(cents), false, {whole[0], hi_words(cents)}, {}};
    case 2: return {"Rs. " + digits, false, whole, {}};
    case 3: return {"$" + digits + "." + two_digits(cents), false, {whole[0], hi_words(cents)}, {}};
    default: return {(between(random, 0, 1) ? "\u20AC" : "\u00A3") + digits, false, whole, {}};
    }
}

// A time of day with a colon, with or without its clock word after it, or an hour with its
// clock word: "baje" (or "baj kar" before the minutes) once.
WrittenPiece hi_clock_time(std::mt19937_64& random) {
    const auto hour = static_cast<uint32_t>(between(random, 0, 23));
    const auto minute = static_cast<uint32_t>(between(random, 0, 3) == 0 ? 0 : between(random, 1, 59));
    const std::string colon = std::to_string(hour) + ":" + two_digits(static_cast<int>(minute));
    switch (between(random, 0, 3)) {
    case 0: return {colon, false, {hi::time::format_time(hour, minute)}, {"baje"}};
    case 1: return {colon + " " + BAJE, false, {hi::time::format_time(hour, minute)}, {"baje"}};
    case 2: return {colon + " baje", false, {hi::time::format_time(hour, minute)}, {"baje"}};
    default:
        return {std::to_string(hour) + " " + (between(random, 0, 1) ? BAJE : "baje"),
                false,
                {hi::time::format_time(hour, 0)},
                {"baje"}};
    }
}

// A date: day, month and year in digits, or with an English month name; spoken day, month, year.
WrittenPiece hi_date(std::mt19937_64& random) {
    static const std::vector<std::string> months{"January", "February", "March",     "April",   "May",      "June",
                                                 "July",    "August",   "September", "October", "November", "December"};
    const int year = between(random, 1000, 2999);
    const int month = between(random, 1, 12);
    const int day = between(random, 1, 28);
    const std::vector<std::string> said{hi_words(day), hi_words(year)};
    const std::string& name = months[static_cast<size_t>(month - 1)];
    switch (between(random, 0, 2)) {
    case 0: return {two_digits(day) + "/" + two_digits(month) + "/" + std::to_string(year), false, said, {}};
    case 1: return {std::to_string(day) + " " + name + " " + std::to_string(year), false, said, {}};
    default: return {name + " " + std::to_string(day) + ", " + std::to_string(year), false, said, {}};
    }
}

WrittenPiece hi_percentage(std::mt19937_64& random) { return quantity_piece(random, HINDI_NUMBERS, 999, 1, 3, "%"); }

WrittenPiece hi_measure(std::mt19937_64& random) {
    // Units of one letter need a space before them.
    const std::vector<std::string> units{" km", "km", " kg", "kg", " m", " l", " GB", " ml", "cm", " mph"};
    return quantity_piece(random, HINDI_NUMBERS, 999'999, 2, 4, pick(random, units));
}

// Whole numbers twice as often as each other kind of number.
// An amount or a quantity per unit ("₹30/kg", "5 km/दिन"), said with "prati"; and a name joined
// to a number by a hyphen ("COVID-19").
WrittenPiece hi_rate(std::mt19937_64& random) {
    const int64_t value = between(random, 2, 999);
    const std::string n = std::to_string(value);
    if (between(random, 0, 1) == 0) return {"\u20B9" + n + "/kg", false, {hi_words(value), "rupaye prati kilogram"}, {}};
    return {n + " km/\u0926\u093F\u0928", false, {hi_words(value), "kilometre prati \u0926\u093F\u0928"}, {}};
}

WrittenPiece hi_hyphened_name(std::mt19937_64& random) {
    const int64_t value = between(random, 1, 999);
    const std::string name = pick(random, std::vector<std::string>{"COVID", "Covid", "SARS-CoV", "F", "MP"});
    return {name + "-" + std::to_string(value), false, {name == "SARS-CoV" ? "SARS CoV" : name, hi_words(value)}, {}};
}

const PieceMix HINDI_MIX{
    .words = HINDI_WORDS,
    .numbers = {hi_whole_number, hi_whole_number, hi_negative_number, hi_decimal_number, hi_money, hi_clock_time,
                hi_date, hi_percentage, hi_measure, hi_rate, hi_hyphened_name},
    .longest = 10,
    .comma = ",",
    .comma_attached = true,
    .full_stop = "."};

const WrittenSentenceProperty& hindi_sentences() {
    static const WrittenSentenceProperty property({"hi", true, drawing(HINDI_MIX), {{"baje", "baj", BAJE}}});
    return property;
}

INSTANTIATE_TEST_SUITE_P(Hindi, WrittenSentences,
                         ::testing::Values(WrittenSentenceSeeds{&hindi_sentences(), 29'103'000, 1000}));

}  // namespace
}  // namespace veve::testing

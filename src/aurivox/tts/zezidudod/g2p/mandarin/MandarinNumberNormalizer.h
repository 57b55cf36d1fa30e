#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace aurivox {

// Rewrites the digits of a Mandarin text as Chinese number words, so that segmentation finds
// ideographs with dictionary readings: dates, clock times, money amounts, percentages,
// fractions, decimals and plain integers, through a fixed, ordered table of ICU regular
// expressions ("\d" is any Unicode decimal digit). A namespace of static functions: no state,
// safe on any thread.
//
// 2 is always 二 (never 两). Integers of 10^16 and above are read digit by digit; a digit run
// that is not a 64-bit integer (full-width digits, numbers beyond the 64-bit range) stays as
// written. Before the table runs, the commas of a digit run grouped by three ("1,234,567") are
// removed; any other comma stays.
class MandarinNumberNormalizer {
public:
    MandarinNumberNormalizer() = delete;

    // Runs the whole table over the text. Ill-formed UTF-8 is read as U+FFFD first.
    static std::string normalize(std::string_view text);
    // The Chinese reading of an integer ("负" before a negative one).
    static std::string cardinal(std::int64_t value);
    // The reading of a digit string with an optional fractional part ("12.50" → 十二点五).
    static std::string decimal(std::string_view text);

    // The table's patterns, in the order they run (14 of them).
    static const std::vector<std::string_view>& patterns();
    // The pattern of a comma-grouped digit run, whose commas are removed first.
    static std::string_view groupedDigitsPattern();

    // The reading of a base-10 64-bit integer written in ASCII digits with an optional sign;
    // any other text comes back unchanged.
    static std::string intToHanzi(std::string_view text);
    // Each digit (of any script) as its word, "-" as 负, "." as 点; everything else dropped.
    static std::string digitString(std::string_view text);
    // The words of 1 ... 9999 within a number (the empty text for 0); `isHighest` when no
    // higher group is written before it.
    static std::string fourDigitChunk(int group, bool isHighest);
};

}  // namespace aurivox

#pragma once

#include "itn/hi/NumberRuns.h"
#include "itn/hi/cardinal.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

// Spoken Hindi clock times and durations in Devanagari digits: "तीन बजकर पंद्रह मिनट" becomes
// "३:१५", "सवा तीन बजे" "३:१५", "दस मिनट बीस सेकंड" "००:१०:२०", and a bare hour and minute "तीन
// बीस" "३:२०" where no number stands next to them. Words are joined by single spaces. Pure and
// thread-safe.
namespace veve::itn::hi::time {

std::string process(std::string_view text);

// "{}:{}" with the hours and two-digit minutes, and ":{}" with two-digit seconds when given.
std::string format_time(int64_t hours, int64_t minutes, std::optional<int64_t> seconds = std::nullopt);

// The value padded to two digits ("०५"), in Devanagari digits; larger values keep all digits.
std::string format_two_digit_devanagari(int64_t value);

bool is_minute_word(std::string_view word);
bool is_second_word(std::string_view word);
// One of the 29 words that mark a number as a quantity rather than a time.
bool is_measure_unit(std::string_view word);

// A run of number-like words from `start` that words_to_number accepts and a word passing
// `keyword` right after it: the position after the keyword and the value.
struct KeywordNumber {
    size_t end;
    std::optional<int64_t> value;  // none: no such run, and end is the start
};
KeywordNumber find_number_then_keyword(cardinal::Words words, size_t start, bool (*keyword)(std::string_view));
// The same with the runs of number-like words already read.
KeywordNumber find_number_then_keyword(cardinal::Words words, const NumberRuns& runs, size_t start,
                                       bool (*keyword)(std::string_view));

}  // namespace veve::itn::hi::time

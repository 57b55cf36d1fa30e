#pragma once

#include "itn/hi/NumberRuns.h"
#include "itn/hi/cardinal.h"

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

// Spoken Hindi fractions written with Devanagari digits: "आधा" and "पाव", "तीन चौथाई" and "दो
// तिहाई", "X बटा Y" ("३/४"), "W सही X बटा Y" ("२ ३/४"), and the modifiers when they stand for a
// fraction ("सवा दो" becomes "२ १/४"); a modifier before a scale word or a time word is left for
// the later passes. Words are joined by single spaces. Pure and thread-safe.
namespace veve::itn::hi::fraction {

std::string process(std::string_view text);

// Whether the run of number-like words from `start` holds a scale word.
bool has_scale_word(cardinal::Words words, size_t start);

// True for the time words "बजे", "बजकर", "बजके", "घंटा" and "घंटे".
bool is_non_fraction_context(std::string_view word);

// "numerator बटा denominator" beginning at `start`: the fraction text and the number of words it
// takes. The numerator is at most eleven words.
std::optional<std::pair<std::string, size_t>> try_parse_bata_fraction(cardinal::Words words, size_t start);
// The same with the runs of number-like words already read.
std::optional<std::pair<std::string, size_t>> try_parse_bata_fraction(cardinal::Words words, const NumberRuns& runs,
                                                                     size_t start);

}  // namespace veve::itn::hi::fraction

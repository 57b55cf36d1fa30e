#pragma once

#include "Alphabet.h"
#include "Rules.h"
#include "tn/Gender.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// The pieces the grammars of languages with number, decimal and measure tokens share.
namespace veve::grammars {

// Reads a minus sign, writes the field that says the number is negative.
Fst negative_field();
// Any white space, read and dropped.
Fst gap();
// Any one of the words, read and written unchanged.
Fst any_word(const std::vector<std::string_view>& words);
// A unit key of one ASCII letter: such a unit needs a space before it.
bool is_letter_key(std::string_view key);
// One unit of a measure table: its written key, its names after one and after other counts, and
// whether its name is feminine (the word for one agrees with it).
struct UnitNames {
    std::string_view key;
    std::string_view singular;
    std::string_view plural;
    bool feminine;
};

// The names of a measure table whose rows hold a key and info { singular, plural }.
template <class Rows>
std::vector<UnitNames> unit_names(const Rows& rows) {
    std::vector<UnitNames> names;
    for (const auto& row : rows)
        names.push_back({row.key, row.info.singular, row.info.plural, row.info.gender == tn::Gender::feminine});
    return names;
}

// The fields of a measure token: a whole number or a decimal (`point`, its fields) and a unit
// of the table, after white space or, for a unit that is not one letter, straight after the
// number. A count of one says `one` (`one_feminine` before a feminine name) and takes the
// singular name; other counts are spoken by `words` and take the plural, as does a decimal.
// `whole` reads a whole number as written and writes its digits.
Fst measure_fields_of(const std::vector<UnitNames>& table, std::string_view one, std::string_view one_feminine,
                      const Fst& words, const Fst& point, const Fst& whole = plus(digit()));

// A count below 1000 as three digits, with leading zeros.
std::string three_digits(uint32_t n);
// Leading zeros dropped, then the words of `significant`, or of a lone zero `zero`.
Fst after_leading_zeros(const Fst& significant, std::string_view zero);

// Digits spoken one by one, separated by spaces, digit d as words[d].
template <class Words>
Fst digit_by_digit(const Words& words) {
    std::vector<Fst> digits;
    for (int d = 0; d <= 9; ++d)
        digits.push_back(cross(std::string(1, static_cast<char>('0' + d)), words[static_cast<size_t>(d)]));
    const Fst one = either(digits);
    Fst fst = then({one, star(then({insert(" "), one}))});
    optimize(fst);
    return fst;
}

}  // namespace veve::grammars

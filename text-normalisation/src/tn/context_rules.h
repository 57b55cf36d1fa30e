#pragma once

#include "tn/Piece.h"

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

// The context rules every language with spaces between words shares: digit codes and ranges.
// Each language names its words. Pure and thread-safe.
namespace veve::tn::context_rules {

using Words = std::span<const std::string_view>;
using Reader = std::optional<std::string> (*)(std::string_view);

// The words that make the number after them (or, for `before`, before them) a code read digit
// by digit: "Dial 112", "My PIN is 4471", "die 110 wählen".
struct CodeWords {
    Words dial;     // any digit run after them is a number to dial ("dial", "composez")
    Words call;     // after them, three to six digits, no whole hundreds ("call 911", not "call 100")
    Words code;     // the name of a code ("PIN", "code", "extension")
    Words between;  // words that may stand between those and the digits ("is", "the", ":")
    Words before;   // verbs after the digits that dial them ("wählen")
    std::string (*spell_digits)(std::string_view);
};

// A whole number read (cardinal, or a year) where the words about it make it a code is said
// digit by digit instead.
void read_codes(std::vector<Piece>& pieces, const CodeWords& words);

// How a language says a range of two numbers.
struct RangeWords {
    std::string_view to;                    // " to ", " bis ": between two numbers before a noun
    Reader cardinal;                        // the whole numbers
    Reader measure;                         // "7 km"
    bool (*counts)(std::string_view word);  // whether the word is a noun that counts ("days")
};

// A hyphen between two numbers ("5-7") is "to" before a unit or a counted noun ("five to seven
// days"), and a pause between them elsewhere; a telephone number's hyphen (555-0199) is none.
void read_ranges(std::vector<Piece>& pieces, const RangeWords& words);

// Numbers read one by one where they stand together as a telephone number's groups (the
// grammars' tokens of "030 1234567" or "+1 415-555-0199": whole numbers or years, with the marks
// "+", "-", ".", "(" and ")" among them): the run is read as the telephone class reads the text it
// was written as.
void read_phone_runs(std::vector<Piece>& pieces, Reader telephone);

// A full stop right after a measure, where the sentence goes on after it in lower case or with a
// digit, is the unit's abbreviation's own ("24 in. long"): the measure says the unit, and the
// full stop is not said as a sentence end.
void drop_abbreviation_points(std::vector<Piece>& pieces);

// How a language's number words agree with the noun after them.
struct Agreement {
    bool (*is_number_word)(std::string_view word);
    std::string_view decimal_word;  // "coma", "virgule": the digits after it count nothing
    // Makes the number words ending just before words[end] agree with the noun, when it is one.
    void (*agree)(std::vector<std::string>& words, size_t end, std::string_view noun);
};

// Each reading that counts (a whole number, a measure, an amount) agrees with the nouns inside
// it (a unit, a currency) and a whole number with the noun after it.
void agree_counts(std::vector<Piece>& pieces, const Agreement& agreement);

// Whether the word is one of them, in any ASCII case.
bool is_one_of(std::string_view word, Words words);

}  // namespace veve::tn::context_rules

#pragma once

#include "tn/first_readings.h"

#include <optional>
#include <span>
#include <string>
#include <string_view>

// Roman numerals read where the words beside them show that they are ones: after a ruler's name
// the ruler's number ("Henry VIII" is "Henry the eighth", "Felipe VI" "Felipe sexto", "Ludwig XIV."
// "Ludwig der Vierzehnte", "Louis XIV" "Louis quatorze"), after a word things are numbered by the
// number itself ("World War II" is "two", "el siglo XXI" "veintiuno", "chapitre XII" "douze"), and
// written as an ordinal the ordinal ("le XVIe siècle", "im XIX. Jahrhundert", "la II Guerra").
// A numeral is a word of the capitals I, V, X, L, C, D and M in its standard form ("XIV", never
// "IIII" or "IC"). A capital I, V or X alone ("I think") and a word of capitals that only looks
// like a numeral ("Washington DC", "a CD") are left as written. Each language gives its words as
// data (tn/<language>/roman_numerals.cpp). Pure and thread-safe.
namespace veve::tn::roman_reading {

using Words = std::span<const std::string_view>;

// The value of a numeral written in capitals in its standard form, 1 to 3999; none for any
// other text ("IIII", "IC", "VX" and "IL" are no numerals, wherever they stand).
std::optional<int> value_of(std::string_view numeral);

// The words around a ruler's number that its reading may depend on.
struct RulerPlace {
    bool woman = false;            // the name is a woman's ("Elizabeth II", "Isabel II")
    std::string_view before;       // the word before the name, lower case ("unter", "von"), or ""
    bool name_genitive = false;    // the name stands in the genitive ("Ludwigs XIV.")
};

struct Language {
    // Lower case: names a ruler's number follows ("henry", "ludwig"), and those of them that are
    // women's names ("elizabeth", "isabel").
    Words rulers;
    Words queens{};
    // Lower case: the titles before a name that make it a ruler's ("king", "pope", "kaiser").
    Words titles{};
    // Lower case: the words a number follows ("war", "volume", "siglo", "kapitel", "chapitre").
    Words numbered{};
    // Lower case: those of `numbered` that are words too ("fig"), after which a numeral of one
    // letter is a word ("a fig. I liked it") unless the word is written with a capital inside its
    // sentence ("see Fig. I"); and those that are a reply's word ("no": "No I think", "The answer
    // is No. I disagree"), after which a numeral of one letter is a word unless one of
    // `reply_heads` (what a number is of) stands before ("Symphony No. I").
    Words numbered_words_too{};
    Words numbered_replies{};
    Words reply_heads{};
    // After a word of `numbered_words_too`, a numeral of one letter is a word only where it is a
    // word of the language (`letter_words`, as written: English "I") and a word in lower case
    // that is none of `numeral_followers` follows it ("a fig. I liked it"); at the sentence's
    // end, before a mark or before one of them ("see fig. I", "fig. I and II", "fig. I of") it is
    // the numeral. A language without such letters reads the numeral there always.
    Words letter_words{};
    Words numeral_followers{};
    // Lower case: words with a capital after a letter and its full stop that begin a sentence
    // rather than a name the letter is an initial of ("Henry V. He left", not "John V. Smith").
    Words sentence_starts{};
    // The ruler's number said ("the eighth", "sexto", "der Vierzehnte", "quatorze").
    std::string (*ruler)(int value, const RulerPlace& place) = nullptr;
    // The number itself said ("two", "veintiuno").
    std::string (*cardinal)(int value) = nullptr;
    // The language's ordinal written with digits, and how a numeral's value is respelled for it,
    // with the ending written after the numeral ("XVIe": "16e"; "XIX.": "19."; "II" before a
    // feminine noun after "la": "2.ª"). None: numerals are read as ordinals only after a ruler's
    // name.
    std::optional<std::string> (*ordinal)(std::string_view written) = nullptr;
    std::string (*ordinal_digits)(int value, std::string_view ending, bool feminine) = nullptr;
    // The endings a numeral may be written with as an ordinal ("e", "er", "re", "ème"), longest
    // first; with them the numeral is an ordinal wherever it stands (French).
    Words endings{};
    // Whether a full stop after a numeral is an ordinal's (German "XIV.", "XIX. Jahrhundert").
    bool pointed = false;
    // Lower case: the articles after which a numeral before a noun is an ordinal agreeing with
    // it ("la II Guerra Mundial", "el III Congreso"), the feminine ones first, `feminine` of them.
    Words articles{};
    size_t feminine = 0;
};

// Whether the numeral of one letter at `index`, after a word a number follows that is a word too
// ("fig.", "Kap."), is a word of the language instead (see Language::letter_words).
bool one_letter_is_word(const first_readings::Readings& readings, size_t index, Words letter_words, Words followers);

// The numerals of the sentence that the words beside them show, read as their words.
void read(first_readings::Readings& readings, const Language& language);

// Whether the text ends in a numeral and a full stop ("… XIX."): where a language writes an
// ordinal so (German), that full stop is the ordinal's and ends no sentence before the word after.
bool ends_in_pointed_numeral(std::string_view text);

}  // namespace veve::tn::roman_reading

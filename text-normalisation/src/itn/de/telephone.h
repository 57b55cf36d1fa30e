#pragma once

#include <optional>
#include <string>
#include <string_view>

// German telephone numbers spoken digit by digit, grouped: seven to nine digits as two halves
// ("123-4567"), ten or more with a four-digit area code ("(0301) 234-567"). Pure and thread-safe.
namespace veve::itn::de::telephone {

std::optional<std::string> parse(std::string_view span);

// The sentence search's form: a run of digit words is one digit string with every zero kept.
// Only a run of ten digits or more after the trunk zero has the layout parse gives it ("null drei
// null eins zwei drei vier fünf sechs sieben" is "(0301) 234-567"); any other run of three digit
// words or more is its digits as spoken ("null null vier zwei" is 0042, seven digits 1234567).
// Two digit words are two numbers ("zwei drei Tage"), and the articles "ein", "eine" and
// "einer" make no digit string. A telephone number said in digit groups apart by commas is written
// whole, every group in digits and the commas kept ("plus vier neun, drei null, eins zwei drei" is
// "+49, 30, 123"), where one group has three digit words or more and every other two or more;
// groups of two alone stay words.
std::optional<std::string> parse_in_sentence(std::string_view span);

// Whether the lower-case word may stand in a telephone number said in digit groups: a digit word
// other than an article, or "plus" as the first word.
bool is_group_word(std::string_view word, bool first);

}  // namespace veve::itn::de::telephone

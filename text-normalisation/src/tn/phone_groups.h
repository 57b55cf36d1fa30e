#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

// Written telephone numbers read digit by digit and group by group: the characters allowed, the
// grouping, and the reading with the language's "plus" word and digit words. Pure and
// thread-safe.
namespace veve::tn::phone_groups {

// The digit groups of a text: a space, "(", ")", "-" and "." close a group, and separators in a
// row make no empty group; other characters are skipped without closing it.
std::vector<std::string> split(std::string_view text);

// Whether the text is a written number: an optional "-", one digit run, and optionally one "."
// and a second digit run ("3.141592", "-11026998").
bool is_number(std::string_view text);

// Whether the text is a whole number grouped with single spaces: a first group of one to three
// digits, then groups of exactly three ("1 000 000"); with `indian`, also a first group of one or
// two digits, groups of two and a last group of three ("10 00 000"). A minus may stand in front;
// the first group begins with no zero, as a telephone number may. Such digits are a number.
bool spaces_group_number(std::string_view text, bool indian);

struct Words {
    std::string_view plus;                    // said for a leading "+", followed by a space
    std::string (*spell_digits)(std::string_view);  // the language's digit words
};

// The groups read one by one and joined by ", ", after the "plus" word and a space when `plus`.
std::string speak(const std::vector<std::string>& groups, bool plus, const Words& words);

// The reading of a span of digits, separators and "+" with at least seven digits and at least
// one separator, its groups joined by ", ". A number grouped by thousands with full stops
// ("1.000.000", "-1.000.000") is declined: it is a number, not a telephone number.
std::optional<std::string> read(std::string_view span, const Words& words);

// The same reading for the languages that group no thousands with full stops: those numbers are
// read, but a decimal (one digit run, ".", one digit run: "3.141592") is declined, so the decimal
// class reads it.
std::optional<std::string> read_unless_decimal(std::string_view span, const Words& words);

}  // namespace veve::tn::phone_groups

#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace veve::tn::first_readings {
class Readings;
}  // namespace veve::tn::first_readings

// First readings (tn/first_readings.h) of numbers whose shape alone says how every digit is
// said, in every language, so that both written-to-spoken paths keep each digit's value:
// digits grouped by blanks with a decimal part after the last group, and numbers written with
// leading zeros. Pure and thread-safe.
namespace veve::tn::number_shapes {

using Reader = std::optional<std::string> (*)(std::string_view);

struct Language {
    Reader decimal = nullptr;  // the decimal class, reading the language's own decimal mark
    char decimal_mark = '.';
    Reader measure = nullptr;  // a number and its unit ("1000,5 km", "1000.5元")
    Reader money = nullptr;    // a number and its currency after it ("1000,50 €")
    std::string (*digits)(std::string_view) = nullptr;  // digits one by one
    bool unspaced = false;     // words may touch the number ("価格は1 000.5円")
    Reader telephone = nullptr;  // a telephone number with hyphens ("03-1234-5678")
    // Whether read_leading_zeros reads for the language; false where its classes say the zeros
    // themselves (English reads "007" digit by digit in every class).
    bool leading_zeros = true;
    Reader cardinal = nullptr;  // a whole number ("1,520")
    bool indian_groups = false;  // blanks also group the Indian way ("10 00 000")
    // Lower-case words that join the last two numbers of a list ("and", "or"), and words a list
    // of numbers follows ("pages"): with them a number with one comma is a list (read_comma_numbers).
    std::span<const std::string_view> list_joins{};
    std::span<const std::string_view> list_heads{};
};

// Digits grouped by blanks, a first group of one to three digits and every later one of exactly
// three, with a comma or a full stop and digits after the last group ("1 000,5", "12 345.75"):
// grouped by blanks, the mark is the decimal sign whichever it is (the blanks group the
// thousands), and the number is read by the decimal class with the language's own mark, with
// the unit or currency after it when one is read with it. Three digits after a mark that is
// not the language's decimal mark are a thousands' group of another writing, left to the
// classes.
void read_spaced_decimals(first_readings::Readings& readings, const Language& language);

// Digits with commas between them that group no thousands: a group after a comma of other than
// three digits ("1,5", "12,3", "1,2345", "3,17,22"), which no writing of thousands has (the
// Indian "1,50,000" is one). Two or more commas make a list of numbers, each said on its own
// with a comma between ("three, seventeen, twenty two"); so does one comma with a word of a
// list beside it ("1,5 and 7", "pages 3,17"). Else, in a language whose decimal mark is the
// full stop, the comma is a decimal sign as Europe writes it ("1,5" one point five), read by the
// decimal class, or with the unit or currency after it (or the money sign before it) by the
// measure or money class; where the comma is the language's own decimal mark, its classes read
// it.
void read_comma_numbers(first_readings::Readings& readings, const Language& language);

// Three or more groups of digits joined by hyphens, en or em dashes, or a "+" between two groups
// ("01–2345–6789", "01-23+45-6789"), of nine digits or more with a leading zero or of ten or
// more: a telephone number, read as the telephone class reads it with hyphens, else each group
// digit by digit; never a range, a sign or one number. Fewer digits are a date's or a range's.
void read_dashed_telephones(first_readings::Readings& readings, const Language& language);

// Groups of digits apart by blanks that make no one number (a first group of four digits or
// more, a later one of another size than three, or a mark inside: "1234 567", "2.512 102"),
// each word of digits standing alone: the telephone class reads the whole run when it reads it,
// else each group is read alone (by the cardinal class, or digit by digit with leading zeros),
// as the sentence search reads them, so that the grammars never join them into one number or
// group them otherwise.
void read_blank_telephones(first_readings::Readings& readings, const Language& language);

// A whole number written with leading zeros ("007", "0806", "00"), standing alone: said digit by
// digit, its zeros with it. Digits that go on into a mark, a letter, a unit, a sign or another
// group of digits are left to the classes that read those ("08:06", "08月", "06 12 34 56 78").
void read_leading_zeros(first_readings::Readings& readings, const Language& language);

}  // namespace veve::tn::number_shapes

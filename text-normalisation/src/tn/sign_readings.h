#pragma once

#include "tn/first_readings.h"

#include <string>
#include <string_view>

// Addresses and the signs of writing, read as words before any class reads the rest of a
// sentence (tn/first_readings.h), so that both written-to-spoken paths say them alike and no
// sign is left for a voice to spell or skip. Pure and thread-safe.
namespace veve::tn::first_readings {

// What a language says for the signs. An empty word leaves its sign as written.
struct SignWords {
    // E-mail and web addresses ("jane.doe@example.com", "https://…", "www.…", "example.com"):
    // each covers only its own characters, never the words it touches in writing without spaces.
    Reader electronic = nullptr;
    std::string_view at;                  // "@" alone or before a name ("@mirelo")
    std::string_view equals;              // "=" between two sides
    std::string_view plus, minus;         // "+", "−" between two numbers ("2 + 3", "8 − 2")
    std::string_view positive, negative;  // "+", "−" before a number ("+12 %", "−30 °C")
    std::string_view times;               // "x", "×" after a number ("3x a day", "5 x 3", "2 x Latte")
    std::string_view by;                  // "x", "×" between two sizes ("2 x 4 m", "1920x1080")
    std::string_view divided;             // "÷", and "/" between two numbers of an equation ("6/3=2")
    // "**" between a number and its exponent ("2**10", "2 ** 10"): the word between them, and
    // where the language says one after the exponent (Japanese "ni no juu jou") that word too,
    // the exponent then read with it by `cardinal`.
    // Powers are also written with a caret ("x^2", "2^10", "10^-3") and with superscript
    // digits ("x²", "10³", "e⁻¹"): the base as written (a number by `cardinal`), the power's
    // word, and the exponent, a decimal one read by `decimal` ("2^1.5").
    std::string_view power, power_after{};
    std::string_view hashtag;             // "#" before a word ("#Berlin")
    std::string_view section, sections;   // "§", "§§"
    Reader measure = nullptr;             // whether a number and the word after it are a size ("4 m")
    // Hours written right after their number ("47h"): the measure class reads them with a space;
    // after one of `time_before` ("bis 19h") an hour of the clock, which `time` reads as "19:00".
    bool glued_hours = false;
    Reader time = nullptr;
    Words time_before{};
    // The words of a whole number, of a number with a decimal part, and of digits said one by one
    // (leading zeros and offsets).
    Reader cardinal = nullptr;
    Reader decimal = nullptr;
    // Where the degree sign is written for an ordinal's mark ("el 1° de mayo", "el 2° piso"):
    // the ordinal class, which reads the number with the ordinal's mark ("2º"), and the words
    // after which the sign is that mark, a month after "de" or one of the nouns; elsewhere it is
    // a degree.
    Reader ordinal = nullptr;
    Words ordinal_nouns{};
    Words months{};
    std::string (*digits)(std::string_view) = nullptr;
};

// The e-mail and web addresses of the sentence, read by the language's class.
void read_addresses(Readings& readings, Reader electronic);

// The signs of the sentence said as words where they stand as signs: "@" alone or before a
// name, "=" between two sides, "§", a "+" or "−" before a number that is no telephone
// number's, the operators between two numbers ("2 + 3", "2+2=4", "5 x 3", "1920x1080", "2**10"; a
// hyphen or slash only in an equation, "6/3=2", else it is a range's or a fraction's), "x" or
// "×" after a number ("3x"), "#" before a word and hours glued to their number ("47h"). Digits in groups around an expression make
// it a telephone number's ("+91 98765+43210"), and a size with its unit is the measure class's.
// A number written with leading zeros beside a sign read so ("mode=0555", "+0200") is said digit
// by digit (`SignWords::digits`), since a code's or a mode's zeros are part of what is written. A zone's
// offset ("UTC-5", "GMT +1", "CET+0100") and a signed four-digit offset after a clock time
// ("15:47:44 +0200") are said with the sign's word before the number, the number whole
// (`SignWords::cardinal`) when it has one or two digits and no leading zero, else digit by digit.
void read_signs(Readings& readings, const SignWords& words, bool unspaced);

// Numbers with the degree sign written for an ordinal's mark (SignWords::ordinal), read as the
// ordinal.
void read_degree_ordinals(Readings& readings, const SignWords& words);

}  // namespace veve::tn::first_readings

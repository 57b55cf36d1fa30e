#pragma once

#include "text-normalisation/WrittenMatrix.h"

#include <cstdint>
#include <functional>
#include <random>
#include <string>
#include <string_view>
#include <vector>

// The rows of the written-token matrix (WrittenMatrix.h) for addresses, signs and temperatures,
// one generator for the seven languages: e-mail and web addresses ("anna78@example.com",
// "www.example.com/help"), "@" before a name, "#" before a word, "=", "§", "+" and "−" before
// a number and between two, "x" after a number and between two, and temperatures with and
// without their sign and scale ("−30 °C", "+28°C", "5°", "26℃"). Each language gives the words
// its readings must be said with; the pieces are drawn so that in writing without spaces an
// address or a sign touches the words around it.
namespace veve::testing {

struct SignSpeech {
    bool spaced = true;
    std::function<std::string(int64_t)> words;                // a whole number standing alone
    std::function<std::string(int64_t)> counting;             // a whole number before a masculine unit
    std::function<std::string(std::string_view)> digits;      // digits one by one
    // Addresses: English says the pieces between the marks as words, the others spell them.
    bool address_words = false;
    std::string dot, at_in_address, slash, www;
    bool dot_is_unit_word = false;  // the word for the dot is one of the language's unit words (zh "dian")
    std::string at, equals, plus, minus, positive, negative, times, by, hashtag, section;
    // What "+12%" says after its sign, in order.
    std::function<std::vector<std::string>(int64_t)> percent;
    // The scales' words, for one degree and for more: Celsius, Fahrenheit, and the degree alone.
    std::string celsius_one, celsius_many, fahrenheit_one, fahrenheit_many, degree_one, degree_many;
    // Days and months with a slash after or before a word of a date ("on 3/4", "7/7 को"): the
    // words of a month and a day, none where the language reads no such date; whether the month
    // is written first; the words drawn around; the days drawn.
    std::function<std::string(int month, int day)> date{};
    bool month_first = false;
    std::vector<std::string> date_before{}, date_after{};
    int first_day = 1, last_day = 28, first_month = 1;
    // Words a fraction may stand after that a date stands after too ("by 3/4"); after them a
    // common fraction stays one.
    std::vector<std::string> fraction_before{};
    // References with a slash ("Ley 39/2015"): the words before them, and the word for the slash.
    std::vector<std::string> reference_words{};
    std::string slash_word;
    // Hours glued to their number ("47h"): the word for more than one hour, and whether it is one
    // of the language's unit words.
    std::string hours;
    bool hours_unit_word = false;
    std::function<std::string(int64_t)> hours_count{};  // the number before the hours' word, when it agrees with it
    // Places joined by a dash ("Paris–Berlin", "LHR–JFK"): the language's "to", or none where
    // places are not drawn.
    std::string to{};
    // English only: an hour of the twenty-four-hour clock on the hour ("16:00", "sixteen hundred"),
    // ranges of hours with "am" and "pm" ("7pm–11pm") and heights ("6'2\"", "six foot two").
    bool english_hours = false;
    // The mark that groups thousands inside a number of its own ("4,231"), where the grammar path
    // reads a number with it beside another after a blank ("256 4,231") as the sentence search
    // does; none where blank groups are drawn without it.
    std::string thousands{};
    // The word of the decimal mark ("point", "komma"): digits grouped by blanks with a decimal
    // part ("7 200,5", "3 000.25") are read as one decimal; none where the row is not drawn.
    std::string point{};
    // Telephone numbers written with en or em dashes, or with a "+" between two groups
    // ("03–1234–5678", "01-23+45-6789"), read group by group digit by digit.
    bool dashed_telephones = false;
};

// The rows "address", "sign", "temperature", "reference", "slash date" and "hours"; "zeros":
// numbers written with one to four leading zeros beside "=", "+" and "×" ("mode=0555",
// "umask = 002", "+0200"), said digit by digit; "offset": a zone and its signed offset of one to
// four digits ("UTC-5", "GMT+10", "CET−0100", "UTC +2"), said with the sign's word; "groups":
// numbers after a blank that no thousands' group joins to the one before ("256 42", "12 3456",
// "256 4,231"), each read on its own, and a first group of four digits or more ("1234 567"), the
// groups said digit by digit; "spaced decimal": digits grouped by blanks with a decimal part after
// either mark, read as one decimal; "leading zeros": a number written with leading zeros alone
// ("007", "0806"), digit by digit; "dashed telephone": a telephone number with dashes or a "+"
// between its groups, group by group.
std::vector<MatrixClass> sign_rows(const SignSpeech& speech);

// The classes followed by the rows.
std::vector<MatrixClass> with_rows(std::vector<MatrixClass> classes, std::vector<MatrixClass> rows);

// Texts that only look like a sign keep their own reading, in many shapes: "C#", "#include", a
// hexadecimal "0x1F", a size "3XL", and a "x" that is a letter or a word ("x-ray", "Malcolm X"):
// none says the sign's word. A common fraction after a word a date may stand after too ("by 3/4")
// stays a fraction: its date is not said.
std::vector<Neighbour> sign_neighbours(std::mt19937_64& random, int count, const SignSpeech& speech);

}  // namespace veve::testing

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
};

// The rows "address", "sign" and "temperature".
std::vector<MatrixClass> sign_rows(const SignSpeech& speech);

// The classes followed by the rows.
std::vector<MatrixClass> with_rows(std::vector<MatrixClass> classes, std::vector<MatrixClass> rows);

// Texts that only look like a sign keep their own reading, in many shapes: "C#", a hexadecimal
// "0x1F", a size "3XL", and a "x" that is a letter or a word ("x-ray", "Malcolm X"): none says
// the sign's word.
std::vector<Neighbour> sign_neighbours(std::mt19937_64& random, int count, const SignSpeech& speech);

}  // namespace veve::testing

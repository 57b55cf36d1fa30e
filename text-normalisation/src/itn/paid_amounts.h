#pragma once

#include "int128.h"

#include <optional>
#include <span>
#include <string>
#include <string_view>

// Prices said in two groups of number words after a word that pays or prices, without a currency
// word, in German, Spanish and French: "das macht sechsundzwanzig neunundvierzig", "cuesta nueve
// noventa y cinco", "pagué tres con noventa y nueve", "ça coûte douze cinquante". The whole part and
// the cents (10 to 99) are written as one amount with a decimal comma ("das macht 26,49"), never as
// two numbers nor as one number made of both; with a currency word after them, as the language's
// money reads the amount ("kostet acht fünfzig euro" is "kostet €8,50"). Words that make one number
// ("kostet dreihundert fünfzig", "ça coûte quatre vingt") are no amount. Pure and thread-safe.
namespace veve::itn::paid_amounts {

// What a language says around and in such a price.
struct Language {
    // The words that pay or price, lower case, each of one or two words ("macht", "ça coûte").
    std::span<const std::string_view> paying;
    // The words that may stand between them and the price ("nur", "solo", "seulement").
    std::span<const std::string_view> fillers;
    // The word that may join the two groups (Spanish "con"), or empty.
    std::string_view joiner;
    // The value of lower-case number words, or nothing.
    std::optional<int128> (*number)(std::string_view words);
    // Whether one lower-case word may stand in a number (a number, scale or joining word): a
    // quick look before the words are read.
    bool (*number_word)(std::string_view word);
    // Whether two groups of lower-case number words read as one number ("dreihundert fünfzig").
    bool (*one_number)(std::string_view whole, std::string_view cents);
    // The language's money reading of lower-case words, or nothing.
    std::optional<std::string> (*money)(std::string_view words);
};

// The span read as paying words, fillers and a price: the paying words and fillers as written,
// then the amount; nothing for any other span.
std::optional<std::string> read(std::string_view span, const Language& language);

// Whether the word is the first word of one of the language's paying phrases, in any case.
bool begins_paying(std::string_view word, const Language& language);

// What German, Spanish and French say ("kostet", "macht", "zahlten"; "cuesta", "pagué", "sale a";
// "coûte", "payé", "ça fait"), with their readers of number words and money. The paying words are
// no words the closed classes read (they stand here, not with the classes): the sentence search
// asks this reading only of spans that begin with one (registry/chains.cpp).
const Language& german();
const Language& spanish();
const Language& french();

}  // namespace veve::itn::paid_amounts

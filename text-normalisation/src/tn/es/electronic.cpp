/*
 * Gives the shared address speller its Spanish vocabulary; the three functions only pass their
 * text on with it.
 */
#include "tn/es/electronic.h"

#include "tn/address_words.h"
#include "tn/es/number_words.h"

namespace veve::tn::es::electronic {
namespace {

// The digit words come from the table the number speller uses, with the index equal to the digit,
// so 7 is said alike in addresses and numbers.
constexpr address_words::Vocabulary WORDS{
    .digits = {UNITS[0], UNITS[1], UNITS[2], UNITS[3], UNITS[4], UNITS[5], UNITS[6], UNITS[7], UNITS[8], UNITS[9]},
    .hyphen = "guion",
    .slash = "barra",
    .colon = "dos puntos",
    .underscore = "guion bajo",
    .tilde = "tilde",
    .dot = "punto",
    .at = "arroba",
};

}  // namespace

std::string spell_electronic(std::string_view text) { return address_words::spell_electronic(text, WORDS); }

std::string spell_domain(std::string_view text) { return address_words::spell_domain(text, WORDS); }

std::optional<std::string> parse(std::string_view span) { return address_words::parse(span, WORDS); }

}  // namespace veve::tn::es::electronic

/*
 * Supplies the German words for symbols and digits and passes each call, with that table, to the
 * shared address_words code, which does the spelling.
 */
#include "tn/de/electronic.h"

#include "tn/address_words.h"
#include "tn/de/number_words.h"

namespace veve::tn::de::electronic {
namespace {

// The digit words go in by position, so SMALL[n] must be the word for n.
constexpr address_words::Vocabulary WORDS{
    .digits = {SMALL[0], SMALL[1], SMALL[2], SMALL[3], SMALL[4], SMALL[5], SMALL[6], SMALL[7], SMALL[8], SMALL[9]},
    .hyphen = "bindestrich",
    .slash = "schraegstrich",
    .colon = "doppelpunkt",
    .underscore = "unterstrich",
    .tilde = "tilde",
    .dot = "punkt",
    .at = "at",
};

}  // namespace

std::string spell_electronic(std::string_view text) { return address_words::spell_electronic(text, WORDS); }

std::string spell_domain(std::string_view text) { return address_words::spell_domain(text, WORDS); }

std::optional<std::string> parse(std::string_view span) { return address_words::parse(span, WORDS); }

}  // namespace veve::tn::de::electronic

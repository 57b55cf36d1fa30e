/*
 * Gives the shared address reader its French words, so that e-mail and web addresses are spelled
 * symbol by symbol; all three functions pass the same vocabulary.
 */
#include "tn/fr/electronic.h"

#include "tn/address_words.h"
#include "tn/fr/number_words.h"

namespace veve::tn::fr::electronic {
namespace {

// Each digit's word sits at its own index, taken from SMALL so that digits here match the number
// tables.
constexpr address_words::Vocabulary WORDS{
    .digits = {SMALL[0], SMALL[1], SMALL[2], SMALL[3], SMALL[4], SMALL[5], SMALL[6], SMALL[7], SMALL[8], SMALL[9]},
    .hyphen = "tiret",
    .slash = "barre oblique",
    .colon = "deux-points",
    .underscore = "tiret bas",
    .tilde = "tilde",
    .dot = "point",
    .at = "arobase",
};

}  // namespace

std::string spell_electronic(std::string_view text) { return address_words::spell_electronic(text, WORDS); }

std::string spell_domain(std::string_view text) { return address_words::spell_domain(text, WORDS); }

std::optional<std::string> parse(std::string_view span) { return address_words::parse(span, WORDS); }

}  // namespace veve::tn::fr::electronic

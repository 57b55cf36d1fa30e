#include "tn/hi/electronic.h"

#include "tn/address_words.h"

namespace veve::tn::hi::electronic {
namespace {

constexpr address_words::Vocabulary WORDS{
    .digits = {"shunya", "ek", "do", "teen", "chaar", "paanch", "chhah", "saat", "aath", "nau"},
    .hyphen = "dash",
    .slash = "slash",
    .colon = "colon",
    .underscore = "underscore",
    .tilde = "tilde",
    .dot = "dot",
    .at = "at",
};

}  // namespace

// Words around an address are no part of it: a span holding white space is declined.
std::optional<std::string> parse(std::string_view span) { return address_words::parse(span, WORDS); }

std::string spell_domain(std::string_view text) { return address_words::spell_domain(text, WORDS); }

std::string spell_electronic(std::string_view text) { return address_words::spell_electronic(text, WORDS); }

}  // namespace veve::tn::hi::electronic

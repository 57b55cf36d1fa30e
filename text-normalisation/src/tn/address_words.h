#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>

// E-mail and web addresses spelled symbol by symbol in a language's words: letters in lower
// case, digits and the symbols "-", "/", ":", "_" and "~" by their words, every other character
// dropped; the pieces between dots joined by the word for the dot. Pure and thread-safe.
namespace veve::tn::address_words {

struct Vocabulary {
    std::array<std::string_view, 10> digits;
    std::string_view hyphen;
    std::string_view slash;
    std::string_view colon;
    std::string_view underscore;
    std::string_view tilde;
    std::string_view dot;  // the word between two pieces, without its spaces
    std::string_view at;   // the word between the local part and the domain, without its spaces
};

// The spoken symbols of a text without dots, joined with single spaces.
std::string spell_electronic(std::string_view text, const Vocabulary& words);

// The pieces between the dots spelled and joined with the dot word; an empty piece still counts.
std::string spell_domain(std::string_view text, const Vocabulary& words);

// An address of a trimmed span: with "@", the local part and the domain (both non-empty);
// otherwise a span beginning with "http://", "https://" or "www." in any case, the scheme said
// letter by letter. Anything else gives nothing.
std::optional<std::string> read(std::string_view trimmed, const Vocabulary& words);

// A span trimmed and read as an address; a span holding white space is none (the words around an
// address are no part of it).
std::optional<std::string> parse(std::string_view span, const Vocabulary& words);

}  // namespace veve::tn::address_words

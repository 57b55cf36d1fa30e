/*
 * Matches a trimmed, lower-cased span against a table of spoken punctuation names and returns the
 * mark of the entry it equals as a whole, or nothing.
 */
#include "itn/en/punctuation.h"

#include "ascii.h"
#include "text.h"

namespace veve::itn::en::punctuation {
namespace {

// Names and marks are views of string literals, which live as long as the program, so the table
// owns no text. A new name must be lower case, because the span is lowered before it is compared.
Table build_punctuation() {
    return {
        {"exclamation point", "!"}, {"exclamation mark", "!"},  {"question mark", "?"},   {"open parenthesis", "("},
        {"close parenthesis", ")"}, {"left parenthesis", "("},  {"right parenthesis", ")"}, {"open bracket", "["},
        {"close bracket", "]"},     {"left bracket", "["},      {"right bracket", "]"},   {"open brace", "{"},
        {"close brace", "}"},       {"left brace", "{"},        {"right brace", "}"},     {"double quote", "\""},
        {"single quote", "'"},      {"forward slash", "/"},     {"back slash", "\\"},     {"period", "."},
        {"dot", "."},               {"comma", ","},             {"colon", ":"},           {"semicolon", ";"},
        {"hyphen", "-"},            {"dash", "-"},              {"ellipsis", "..."},      {"ampersand", "&"},
        {"asterisk", "*"},          {"at sign", "@"},           {"hash", "#"},            {"percent", "%"},
        {"plus", "+"},              {"equals", "="},            {"tilde", "~"},           {"underscore", "_"},
        {"pipe", "|"},              {"slash", "/"},
    };
}

}  // namespace

// constinit makes the compiler reject an initialiser that would have to run at startup; only the
// builder's address is stored here.
constinit const Lazy<Table> PUNCTUATION{&build_punctuation};

std::optional<std::string> parse(std::string_view span) {
    const std::string name = ascii::lower(text::trim(span));
    for (const auto& [spoken, written] : *PUNCTUATION)
        if (spoken == name) return std::string(written);
    return std::nullopt;
}

}  // namespace veve::itn::en::punctuation

#include "itn/fr/punctuation.h"

#include "text.h"

namespace veve::itn::fr::punctuation {
namespace {

Marks build_marks() {
    return {
        {"point d'interrogation", "?"},
        {"point dinterrogation", "?"},
        {"point d'exclamation", "!"},
        {"point dexclamation", "!"},
        {"guillemet ouvrant", "\u00ab"},
        {"guillemet fermant", "\u00bb"},
        {"parenth\u00e8se ouvrante", "("},
        {"parenth\u00e8se fermante", ")"},
        {"crochet ouvrant", "["},
        {"crochet fermant", "]"},
        {"accolade ouvrante", "{"},
        {"accolade fermante", "}"},
        {"deux points", ":"},
        {"point virgule", ";"},
        {"trait d'union", "-"},
        {"barre oblique", "/"},
        {"point", "."},
        {"virgule", ","},
        {"tiret", "-"},
        {"arobase", "@"},
        {"di\u00e8se", "#"},
        {"pourcent", "%"},
        {"plus", "+"},
        {"\u00e9gal", "="},
        {"ast\u00e9risque", "*"},
        {"slash", "/"},
    };
}

}  // namespace

constinit const Lazy<Marks> PUNCTUATION{&build_marks};

std::optional<std::string> parse(std::string_view span) {
    const std::string t = text::trim(text::lowercase(span));
    for (const auto& [spoken, written] : *PUNCTUATION)
        if (t == spoken) return std::string(written);
    return std::nullopt;
}

}  // namespace veve::itn::fr::punctuation

/*
 * Looks a trimmed, lower-cased span up in a small table by comparing the whole text with each
 * spoken word.
 */
#include "itn/de/punctuation.h"

#include "text.h"

namespace veve::itn::de::punctuation {
namespace {

std::vector<std::pair<std::string_view, std::string_view>> build_punctuation() {
    return {{"fragezeichen", "?"}, {"ausrufezeichen", "!"}, {"doppelpunkt", ":"},  {"semikolon", ";"},
            {"punkt", "."},        {"komma", ","},          {"bindestrich", "-"}, {"gedankenstrich", "\u2014"},
            {"anführungszeichen", "\""}};
}

}  // namespace

// constinit demands that this object be initialised at compile time, so its own set-up does not
// depend on the order in which source files initialise their globals.
constinit const Lazy<std::vector<std::pair<std::string_view, std::string_view>>> PUNCTUATION{&build_punctuation};

std::optional<std::string> parse(std::string_view span) {
    const std::string word = text::trim(text::lowercase(span));
    for (const auto& [spoken, mark] : *PUNCTUATION) {
        if (word == spoken) return std::string(mark);
    }
    return std::nullopt;
}

}  // namespace veve::itn::de::punctuation

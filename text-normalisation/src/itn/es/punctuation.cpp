/*
 * Turns a span that, lower-cased and trimmed, is exactly one spoken name in the PUNCTUATION table
 * into its mark, and gives nothing for other text.
 */
#include "itn/es/punctuation.h"

#include "text.h"

namespace veve::itn::es::punctuation {
namespace {

std::vector<std::pair<std::string_view, std::string_view>> build_punctuation() {
    return {{"signo de interrogación", "?"}, {"signo de exclamación", "!"}, {"dos puntos", ":"}, {"punto y coma", ";"},
            {"punto", "."},                  {"coma", ","},                 {"guión", "-"}};
}

}  // namespace

constinit const Lazy<std::vector<std::pair<std::string_view, std::string_view>>> PUNCTUATION{&build_punctuation};

std::optional<std::string> parse(std::string_view span) {
    const std::string s = text::trim(text::lowercase(span));
    // Whole entries are compared, so the order of the table does not matter: "punto" cannot match
    // inside "punto y coma".
    for (const auto& [spoken, written] : *PUNCTUATION) {
        if (s == spoken) return std::string(written);
    }
    return std::nullopt;
}

}  // namespace veve::itn::es::punctuation

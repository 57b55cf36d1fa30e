/*
 * Abbreviates Spanish titles and set phrases from one table. Both entry points lower-case and trim
 * the span and look for an exact entry; parse alone goes on to replace a phrase inside a longer
 * span.
 */
#include "itn/es/whitelist.h"

#include "text.h"

namespace veve::itn::es::whitelist {
namespace {

std::vector<std::pair<std::string_view, std::string_view>> build_whitelist() {
    return {{"estados unidos", "EE. UU."}, {"por ejemplo", "p.ej."}, {"etcétera", "etc."}, {"doctora", "Dra."},
            {"doctor", "Dr."},            {"señorita", "Srta."},    {"señora", "Sra."},    {"señor", "Sr."},
            {"ustedes", "Uds."},          {"usted", "Ud."}};
}

// Only these characters, or an end of the text, bound a word.
bool is_delimiter(char c) { return c == ' ' || c == ',' || c == '.'; }

std::optional<std::string> exact(const std::string& s) {
    for (const auto& [spoken, written] : *WHITELIST) {
        if (s == spoken) return std::string(written);
    }
    return std::nullopt;
}

}  // namespace

constinit const Lazy<std::vector<std::pair<std::string_view, std::string_view>>> WHITELIST{&build_whitelist};

std::optional<std::string> parse(std::string_view span) {
    const std::string s = text::trim(text::lowercase(span));
    if (auto answer = exact(s)) return answer;
    // The order of the table decides, not the place in the text: "usted y doctor" becomes "usted y
    // Dr.", as "doctor" is listed first. One occurrence at most is replaced.
    for (const auto& [spoken, written] : *WHITELIST) {
        // A hit inside a longer word is passed over and the search resumes one byte on, so
        // "señores y señor" gives "señores y Sr.".
        for (size_t at = s.find(spoken); at != std::string::npos; at = s.find(spoken, at + 1)) {
            const size_t after = at + spoken.size();
            const bool starts = at == 0 || is_delimiter(s[at - 1]);
            const bool ends = after == s.size() || is_delimiter(s[after]);
            // The text around the abbreviation is returned lower-cased and trimmed.
            if (starts && ends) return s.substr(0, at) + std::string(written) + s.substr(after);
        }
    }
    return std::nullopt;
}

std::optional<std::string> parse_whole_phrase(std::string_view span) {
    return exact(text::trim(text::lowercase(span)));
}

}  // namespace veve::itn::es::whitelist

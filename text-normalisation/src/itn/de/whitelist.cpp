/*
 * Matches a trimmed, lower-cased copy of the span against a fixed phrase table and builds the
 * answer from the original text around the match. One entry point tries each phrase at four
 * positions through a helper, the other accepts equality alone; both return nothing when no phrase
 * fits.
 */
#include "itn/de/whitelist.h"

#include "text.h"

namespace veve::itn::de::whitelist {
namespace {

std::vector<std::pair<std::string_view, std::string_view>> build_whitelist() {
    return {{"zum beispiel", "z.B."}, {"das heißt", "d.h."},     {"das heisst", "d.h."}, {"und so weiter", "usw."},
            {"beziehungsweise", "bzw."}, {"doktor", "Dr."},      {"professor", "Prof."}, {"mister", "Mr."},
            {"miss", "Ms."},          {"misses", "Mrs."},         {"nummer", "Nr."}};
}

// Lower-casing can change a text's length; positions found in the lower-cased text are applied
// to the original only when the two are of one length.
std::optional<std::string> replaced(const std::string& original, const std::string& lower, std::string_view spoken,
                                    std::string_view written) {
    if (lower == spoken) return std::string(written);
    // When the lengths differ, the kept words come out lower-cased, because offsets into one
    // string would not fit the other.
    const std::string& c = original.size() == lower.size() ? original : lower;
    const std::string_view view(c);
    if (lower.starts_with(spoken) && lower.size() > spoken.size() && lower[spoken.size()] == ' ')
        return text::concat({written, " ", text::trim_view(view.substr(spoken.size()))});
    const std::string inside = text::concat({" ", spoken, " "});
    // The spaces on both sides keep a phrase from matching inside a longer word. In "der doktor
    // kommt" the match is at 3 and spans 8, giving "der Dr. kommt".
    if (const size_t at = lower.find(inside); at != std::string::npos)
        return text::concat({view.substr(0, at), " ", written, " ", view.substr(at + inside.size())});
    const std::string ending = text::concat({" ", spoken});
    if (lower.ends_with(ending)) return text::concat({view.substr(0, view.size() - ending.size()), " ", written});
    return std::nullopt;
}

}  // namespace

constinit const Lazy<std::vector<std::pair<std::string_view, std::string_view>>> WHITELIST{&build_whitelist};

std::optional<std::string> parse(std::string_view span) {
    const std::string original = text::trim(span);
    const std::string lower = text::lowercase(original);
    // Table order decides, not position in the span: "professor doktor Müller" becomes "professor
    // Dr. Müller", since "doktor" is listed first.
    for (const auto& [spoken, written] : *WHITELIST) {
        if (auto answer = replaced(original, lower, spoken, written)) return answer;
    }
    return std::nullopt;
}

std::optional<std::string> parse_whole_phrase(std::string_view span) {
    const std::string lower = text::lowercase(text::trim(span));
    for (const auto& [spoken, written] : *WHITELIST) {
        if (lower == spoken) return std::string(written);
    }
    return std::nullopt;
}

}  // namespace veve::itn::de::whitelist

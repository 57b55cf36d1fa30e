/*
 * Swaps a span that is one fixed abbreviation for its spoken form by a single map lookup.
 */
#include "tn/ja/whitelist.h"

#include "text.h"

namespace veve::tn::ja::whitelist {

const std::map<std::string_view, std::string_view>& WHITELIST() {
    // The views point at string literals, which outlive the table.
    static const std::map<std::string_view, std::string_view> table = {
        {"Dr.", "dokutaa"}, {"Dr", "dokutaa"}, {"Mr.", "misutaa"}, {"Mr", "misutaa"}, {"Mrs.", "misizu"},
        {"Mrs", "misizu"}, {"Ms.", "mizu"}, {"Ms", "mizu"}, {"Prof.", "kyouju"}, {"St.", "seinto"},
        {"Jr.", "junia"}, {"Sr.", "shinia"}, {"etc.", "nado"}, {"vs.", "tai"}, {"vs", "tai"},
        {"No.", "bangou"}, {"Inc.", "kabushiki gaisha"}, {"Ltd.", "yuugen gaisha"}, {"Co.", "gaisha"},
    };
    return table;
}

std::optional<std::string> parse(std::string_view span) {
    // The whole trimmed span must equal a key, so the forms with and without a full stop need rows
    // of their own.
    const auto found = WHITELIST().find(text::trim_view(span));
    if (found == WHITELIST().end()) return std::nullopt;
    return std::string(found->second);
}

}  // namespace veve::tn::ja::whitelist

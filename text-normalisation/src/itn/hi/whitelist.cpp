/*
 * Replaces words that equal an entry of a fixed table and keeps the others. One word gives exactly
 * one piece, so the number of words does not change.
 */
#include "itn/hi/whitelist.h"

#include "itn/hi/words.h"
#include "text.h"

#include <array>
#include <utility>
#include <vector>

namespace veve::itn::hi::whitelist {
namespace {

// The whole word must match, so a title with a comma attached stays as it is.
constexpr std::array<std::pair<std::string_view, std::string_view>, 7> ENTRIES{{
    {"\u0936\u094D\u0930\u0940\u092E\u093E\u0928", "\u0936\u094D\u0930\u0940."},
    {"\u0936\u094D\u0930\u0940\u092E\u0924\u0940", "\u0938\u094D\u092E\u093F."},
    {"\u092E\u093E\u0938\u094D\u091F\u0930", "\u092E\u093E."},
    {"\u0921\u0949\u0915\u094D\u091F\u0930", "\u0921\u0949."},
    {"\u0915\u0941\u092E\u093E\u0930\u0940", "\u0915\u0941."},
    {"\u092A\u093E\u0935", "\u0967/\u096A"},
    {"\u0906\u0927\u093E", "\u0967/\u0968"},
}};

}  // namespace

std::string process(std::string_view text) {
    const SplitText split = split_words(text);
    // Joining no pieces would lose the white space of a blank text, so it is returned as given.
    if (split.words.empty()) return std::string(text);
    std::vector<std::string> pieces;
    pieces.reserve(split.words.size());
    for (const std::string_view word : split.words) {
        // Views either the split word or the table's text; the copy is made when the piece is
        // stored.
        std::string_view written = word;
        for (const auto& [spoken, abbreviation] : ENTRIES) {
            if (word == spoken) {
                written = abbreviation;
                break;
            }
        }
        pieces.emplace_back(written);
    }
    return text::join_words(pieces);
}

}  // namespace veve::itn::hi::whitelist

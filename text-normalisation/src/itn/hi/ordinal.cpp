#include "itn/hi/ordinal.h"

#include "itn/hi/cardinal.h"
#include "itn/hi/words.h"
#include "text.h"

#include <algorithm>
#include <array>
#include <vector>

namespace veve::itn::hi::ordinal {
namespace {

constexpr std::array<std::string_view, 3> SUFFIXES{"\u0935\u0940\u0902", "\u0935\u093E\u0902", "\u0935\u0947\u0902"};

// The suffix the word ends in after at least one character, else empty.
std::string_view suffix_of(std::string_view word) {
    for (const std::string_view suffix : SUFFIXES) {
        if (word.size() > suffix.size() && word.ends_with(suffix)) return suffix;
    }
    return {};
}

}  // namespace

std::string process(std::string_view text) {
    // Words before this index belong to an ordinal already written.
    size_t free_from = 0;
    return rewrite_words(text, [&free_from](cardinal::Words words, size_t at,
                                            std::vector<std::string>& pieces) -> std::optional<Piece> {
        const std::string_view suffix = suffix_of(words[at]);
        if (suffix.empty()) return std::nullopt;
        const size_t first = std::max(free_from, at >= 10 ? at - 10 : 0);
        std::vector<std::string_view> list(words.begin() + static_cast<ptrdiff_t>(first),
                                           words.begin() + static_cast<ptrdiff_t>(at));
        list.push_back(words[at].substr(0, words[at].size() - suffix.size()));
        for (size_t b = 0; b < list.size(); ++b) {
            const cardinal::Words tried = cardinal::Words(list).subspan(b);
            if (!std::all_of(tried.begin(), tried.end() - 1, cardinal::is_number_like)) continue;
            const std::optional<int64_t> value = cardinal::words_to_number(tried);
            if (!value) continue;
            // The words joined to the stem were written one piece each.
            pieces.resize(pieces.size() - (tried.size() - 1));
            free_from = at + 1;
            return Piece{text::concat({cardinal::to_devanagari(*value), suffix}), at + 1};
        }
        return std::nullopt;
    });
}

}  // namespace veve::itn::hi::ordinal

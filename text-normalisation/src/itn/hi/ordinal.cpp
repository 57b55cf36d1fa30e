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
    const SplitText split = split_words(text);
    const std::vector<std::string_view>& words = split.words;
    if (words.empty()) return std::string(text);
    std::vector<std::string> pieces;
    // Words before this index belong to an ordinal already written.
    size_t free_from = 0;
    for (size_t i = 0; i < words.size(); ++i) {
        const std::string_view suffix = suffix_of(words[i]);
        if (suffix.empty()) {
            pieces.emplace_back(words[i]);
            continue;
        }
        std::vector<std::string_view> list(words.begin() + static_cast<ptrdiff_t>(std::max(free_from, i >= 10 ? i - 10 : 0)),
                                           words.begin() + static_cast<ptrdiff_t>(i));
        list.push_back(words[i].substr(0, words[i].size() - suffix.size()));
        std::optional<int64_t> value;
        size_t joined = list.size() - 1;
        for (size_t b = 0; b < list.size(); ++b, --joined) {
            const cardinal::Words tried = cardinal::Words(list).subspan(b);
            if (!std::all_of(tried.begin(), tried.end() - 1, cardinal::is_number_like)) continue;
            if ((value = cardinal::words_to_number(tried))) break;
        }
        if (!value) {
            pieces.emplace_back(words[i]);
            continue;
        }
        pieces.resize(pieces.size() - joined);
        pieces.push_back(text::concat({cardinal::to_devanagari(*value), suffix}));
        free_from = i + 1;
    }
    return text::join_words(pieces);
}

}  // namespace veve::itn::hi::ordinal

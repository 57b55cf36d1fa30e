#include "itn/numbers_with_points.h"

#include "text.h"

#include <algorithm>

namespace veve::itn::numbers_with_points {

std::optional<std::string> read(const std::vector<std::string>& words, std::string_view point,
                                const PartReader& part) {
    // A number's first word is a number of its own ("cent" of "cent vingt", "zwei" of "zwei
    // hundert"): words that begin with no number are passed over before any part is read whole.
    if (words.empty() || words[0] == point || !part(words[0])) return std::nullopt;
    std::string out;
    size_t parts = 0;
    size_t begin = 0;
    for (size_t i = 0; i <= words.size(); ++i) {
        if (i < words.size() && words[i] != point) continue;
        if (i == begin) return std::nullopt;
        const std::optional<int128> value = part(text::join_words(words, begin, i));
        if (!value || *value < 0) return std::nullopt;
        if (parts++ > 0) out += '.';
        out += to_decimal(*value);
        begin = i + 1;
    }
    if (parts < 2) return std::nullopt;
    return out;
}

bool ends_in_number(const std::vector<std::string>& words, std::string_view point, const PartReader& part) {
    if (words.empty()) return false;
    if (words.front() == point || words.back() == point) return true;
    const auto last = std::find(words.rbegin(), words.rend(), point);
    return last != words.rbegin() && last != words.rend() && part(*(last - 1)).has_value();
}

}  // namespace veve::itn::numbers_with_points

/*
 * Small helpers that trim, split and join text byte by byte, which leaves UTF-8 intact because
 * ASCII bytes do not occur inside longer sequences.
 */
#include "aurivox/tts/shared/detail/TextPieces.h"

#include <algorithm>

namespace aurivox::tts::detail {

std::string trimmedBlanksAndTabs(std::string_view text) {
    const auto isBlank = [](char c) { return c == ' ' || c == '\t'; };
    size_t begin = 0;
    size_t end = text.size();
    while (begin < end && isBlank(text[begin])) ++begin;
    while (end > begin && isBlank(text[end - 1])) --end;
    return std::string(text.substr(begin, end - begin));
}

std::vector<std::string> splitDroppingEmpty(std::string_view text, char separator) {
    std::vector<std::string> pieces;
    size_t start = 0;
    while (start <= text.size()) {
        // A missing separator gives npos, clamped to the text's end. The start then becomes size +
        // 1, which ends the loop after the last piece.
        const size_t end = std::min(text.find(separator, start), text.size());
        if (end > start) pieces.emplace_back(text.substr(start, end - start));
        start = end + 1;
    }
    return pieces;
}

std::string joined(const std::vector<std::string>& pieces, std::string_view separator) {
    std::string out;
    for (size_t i = 0; i < pieces.size(); ++i) {
        if (i > 0) out += separator;
        out += pieces[i];
    }
    return out;
}

}  // namespace aurivox::tts::detail

#pragma once

#include <string>
#include <vector>

namespace aurivox::detail {

// The words joined with single spaces, as the rescorer writes phrases and rebuilt texts.
inline std::string joinedWords(const std::vector<std::string>& words) {
    std::string text;
    for (const std::string& word : words) {
        if (!text.empty()) text += ' ';
        text += word;
    }
    return text;
}

}  // namespace aurivox::detail

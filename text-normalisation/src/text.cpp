#include "text.h"

#include "platform/foundation/Text.h"

namespace veve::text {

using platform::foundation::Text;

bool is_white_space(char32_t scalar) { return Text::isWhitespace(scalar); }

std::string trim(std::string_view text) { return Text::trimmed(text); }

std::string lowercase(std::string_view text) { return Text::lowercased(text); }

std::vector<std::string> split_white_space(std::string_view text) {
    std::vector<std::string> words;
    std::u32string word;
    for (const char32_t scalar : Text::scalars(text)) {
        if (!is_white_space(scalar)) {
            word.push_back(scalar);
        } else if (!word.empty()) {
            words.push_back(Text::fromScalars(word));
            word.clear();
        }
    }
    if (!word.empty()) words.push_back(Text::fromScalars(word));
    return words;
}

size_t count_words(std::string_view text) {
    size_t words = 0;
    bool inWord = false;
    for (const char32_t scalar : Text::scalars(text)) {
        const bool white = is_white_space(scalar);
        if (!white && !inWord) ++words;
        inWord = !white;
    }
    return words;
}

bool equals_ignoring_ascii_case(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    const auto fold = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
    for (size_t i = 0; i < a.size(); ++i)
        if (fold(a[i]) != fold(b[i])) return false;
    return true;
}

bool is_ascii_alphanumeric(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
}

}  // namespace veve::text

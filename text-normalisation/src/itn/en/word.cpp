/*
 * Joins spelled letters to the number word after them, or sets a closing punctuation mark apart
 * from the number before it. The letter form is tried first, and text that fits neither gives
 * nothing.
 */
#include "itn/en/word.h"

#include "ascii.h"
#include "itn/en/cardinal.h"
#include "text.h"

#include <vector>

namespace veve::itn::en::word {
namespace {

constexpr bool is_ascii_punctuation(char c) {
    return (c >= 33 && c <= 47) || (c >= 58 && c <= 64) || (c >= 91 && c <= 96) || (c >= 123 && c <= 126);
}

}  // namespace

std::optional<std::string> parse(std::string_view span) {
    const std::string trimmed = text::trim(span);
    const std::vector<std::string> words = text::split_white_space(trimmed);
    if (words.size() >= 2) {
        // Only the last word is read as the number, so "b twenty one" fails because "twenty" is
        // not a single letter.
        const std::optional<int64_t> number = cardinal::to_int64(cardinal::words_to_number(words.back()));
        bool letters = true;
        std::string out;
        for (size_t i = 0; i + 1 < words.size() && letters; ++i) {
            letters = words[i].size() == 1 && ascii::is_letter(words[i][0]);
            out += words[i];
        }
        if (number && letters) return out + std::to_string(*number);
    }
    // A mark on its own is refused, since a number must stand before it.
    if (trimmed.size() > 1 && is_ascii_punctuation(trimmed.back())) {
        const std::string mark(1, trimmed.back());
        if (const auto number = cardinal::parse(std::string_view(trimmed).substr(0, trimmed.size() - 1)))
            return *number + " " + mark;
    }
    return std::nullopt;
}

}  // namespace veve::itn::en::word

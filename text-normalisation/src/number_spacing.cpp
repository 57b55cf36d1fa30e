#include "number_spacing.h"

#include "ascii.h"
#include "text.h"

#include <algorithm>
#include <string>
#include <vector>

namespace veve {
namespace {

// A letter of a word: an ASCII letter or any byte of a wider character.
bool is_letter_byte(char c) { return ascii::is_letter(c) || static_cast<unsigned char>(c) >= 0x80; }

// An e-mail or web address: it holds "@" or "/", or ends in a dot and letters.
bool is_address(std::string_view piece) {
    if (piece.find('@') != std::string_view::npos || piece.find('/') != std::string_view::npos) return true;
    const size_t dot = piece.rfind('.');
    if (dot == std::string_view::npos || dot + 2 > piece.size()) return false;
    return std::all_of(piece.begin() + static_cast<ptrdiff_t>(dot) + 1, piece.end(), is_letter_byte);
}

// Whether a digit stands beside a letter anywhere in the text, right beside it or with a point or
// comma between.
bool digit_beside_letter(std::string_view text) {
    const auto mark = [](char c) { return c == '.' || c == ','; };
    for (size_t i = 1; i < text.size(); ++i) {
        const bool digitThenLetter = ascii::is_digit(text[i - 1]) && is_letter_byte(text[i]);
        const bool letterThenDigit = is_letter_byte(text[i - 1]) && ascii::is_digit(text[i]);
        if (digitThenLetter || letterThenDigit) return true;
        if (i + 1 < text.size() && mark(text[i])) {
            const bool around = (ascii::is_digit(text[i - 1]) && is_letter_byte(text[i + 1])) ||
                                (is_letter_byte(text[i - 1]) && ascii::is_digit(text[i + 1]));
            if (around) return true;
        }
    }
    return false;
}

}  // namespace

bool glues_number_to_word(std::string_view span, std::string_view answer) {
    if (!digit_beside_letter(answer)) return false;
    const std::vector<std::string> words = text::split_white_space(text::lowercase(span));
    for (const std::string& piece : text::split_white_space(answer)) {
        if (!digit_beside_letter(piece) || is_address(piece)) continue;
        size_t i = 0;
        while (i < piece.size()) {
            if (!is_letter_byte(piece[i])) {
                ++i;
                continue;
            }
            const size_t begin = i;
            while (i < piece.size() && is_letter_byte(piece[i])) ++i;
            // Right beside a digit, or with only a point or comma between ("zehn.3").
            const auto digit_at = [&piece](size_t at) { return at < piece.size() && ascii::is_digit(piece[at]); };
            const auto mark_at = [&piece](size_t at) {
                return at < piece.size() && (piece[at] == '.' || piece[at] == ',');
            };
            const bool before =
                begin > 0 && (digit_at(begin - 1) || (begin > 1 && mark_at(begin - 1) && digit_at(begin - 2)));
            const bool after = digit_at(i) || (mark_at(i) && digit_at(i + 1));
            const bool beside = before || after;
            if (!beside) continue;
            const std::string run = text::lowercase(std::string_view(piece).substr(begin, i - begin));
            if (std::find(words.begin(), words.end(), run) != words.end()) return true;
        }
    }
    return false;
}

}  // namespace veve

#include "number_spacing.h"

#include "ascii.h"
#include "text.h"

#include <algorithm>
#include <vector>

namespace veve {
namespace {

// A letter of a word: an ASCII letter or any byte of a wider character.
bool is_letter_byte(char c) { return ascii::is_letter(c) || static_cast<unsigned char>(c) >= 0x80; }

bool is_mark(char c) { return c == '.' || c == ','; }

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
    for (size_t i = 1; i < text.size(); ++i) {
        const bool digitThenLetter = ascii::is_digit(text[i - 1]) && is_letter_byte(text[i]);
        const bool letterThenDigit = is_letter_byte(text[i - 1]) && ascii::is_digit(text[i]);
        if (digitThenLetter || letterThenDigit) return true;
        if (i + 1 < text.size() && is_mark(text[i])) {
            const bool around = (ascii::is_digit(text[i - 1]) && is_letter_byte(text[i + 1])) ||
                                (is_letter_byte(text[i - 1]) && ascii::is_digit(text[i + 1]));
            if (around) return true;
        }
    }
    return false;
}

// One piece of the answer (no white space in it) with its glued words set apart, or nothing
// where a word of the span and a digit have only a mark between them.
std::optional<std::string> piece_apart(std::string_view piece, const std::vector<std::string>& words) {
    const auto digit_at = [&piece](size_t at) { return at < piece.size() && ascii::is_digit(piece[at]); };
    const auto mark_at = [&piece](size_t at) { return at < piece.size() && is_mark(piece[at]); };
    std::string out;
    size_t copied = 0;
    size_t i = 0;
    while (i < piece.size()) {
        if (!is_letter_byte(piece[i])) {
            ++i;
            continue;
        }
        const size_t begin = i;
        while (i < piece.size() && is_letter_byte(piece[i])) ++i;
        const std::string run = text::lowercase(piece.substr(begin, i - begin));
        if (std::find(words.begin(), words.end(), run) == words.end()) continue;
        const bool markBefore = begin > 1 && mark_at(begin - 1) && digit_at(begin - 2);
        const bool markAfter = mark_at(i) && digit_at(i + 1);
        if (markBefore || markAfter) return std::nullopt;
        const bool digitBefore = begin > 0 && digit_at(begin - 1);
        const bool digitAfter = digit_at(i);
        if (!digitBefore && !digitAfter) continue;
        out.append(piece.substr(copied, begin - copied));
        if (digitBefore) out += ' ';
        out.append(piece.substr(begin, i - begin));
        if (digitAfter) out += ' ';
        copied = i;
    }
    out.append(piece.substr(copied));
    return out;
}

}  // namespace

std::optional<std::string> with_numbers_apart(std::string_view span, std::string answer) {
    if (!digit_beside_letter(answer)) return answer;
    const std::vector<std::string> words = text::split_white_space(text::lowercase(span));
    std::string out;
    size_t i = 0;
    while (i < answer.size()) {
        // White space is copied as it stands; each piece between is set apart on its own.
        if (answer[i] == ' ' || answer[i] == '\t' || answer[i] == '\n') {
            out += answer[i++];
            continue;
        }
        const size_t begin = i;
        while (i < answer.size() && answer[i] != ' ' && answer[i] != '\t' && answer[i] != '\n') ++i;
        const std::string_view piece = std::string_view(answer).substr(begin, i - begin);
        if (!digit_beside_letter(piece) || is_address(piece)) {
            out.append(piece);
            continue;
        }
        const std::optional<std::string> apart = piece_apart(piece, words);
        if (!apart) return std::nullopt;
        out += *apart;
    }
    return out;
}

}  // namespace veve

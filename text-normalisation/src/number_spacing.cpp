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

// A written e-mail or web address: it holds "@" or "://", or a dot after a letter or digit with
// two letters or more after it up to its end, a slash or a colon ("example.com", "x.de/a"), not
// "a.m" nor "3.5".
bool is_written_address(std::string_view piece) {
    if (piece.find('@') != std::string_view::npos || piece.find("://") != std::string_view::npos) return true;
    for (size_t dot = piece.find('.'); dot != std::string_view::npos; dot = piece.find('.', dot + 1)) {
        if (dot == 0 || !(is_letter_byte(piece[dot - 1]) || ascii::is_digit(piece[dot - 1]))) continue;
        size_t end = dot + 1;
        while (end < piece.size() && is_letter_byte(piece[end])) ++end;
        if (end - dot > 2 && (end == piece.size() || piece[end] == '/' || piece[end] == ':')) return true;
    }
    return false;
}

// The runs of the text made of bytes that pass the test, each lower-cased.
template <class Test>
std::vector<std::string> runs_of(std::string_view text, Test test) {
    std::vector<std::string> runs;
    size_t i = 0;
    while (i < text.size()) {
        if (!test(text[i])) {
            ++i;
            continue;
        }
        const size_t begin = i;
        while (i < text.size() && test(text[i])) ++i;
        runs.push_back(text::lowercase(text.substr(begin, i - begin)));
    }
    return runs;
}

// Whether the run holds one of the words but is not that word alone, and letters stand beside
// the word in it: a word of the sentence glued to the address ("complease", "mailjohn",
// "ainfo"). Digits beside it are the address's own ("anna2").
bool holds_glued_word(const std::string& run, const std::vector<std::string>& words) {
    if (std::find(words.begin(), words.end(), run) != words.end()) return false;
    for (const std::string& word : words) {
        const size_t at = run.find(word);
        if (at == std::string::npos) continue;
        const std::string_view before = std::string_view(run).substr(0, at);
        const std::string_view after = std::string_view(run).substr(at + word.size());
        if (std::any_of(before.begin(), before.end(), is_letter_byte) ||
            std::any_of(after.begin(), after.end(), is_letter_byte))
            return true;
    }
    return false;
}

// Whether an address in the answer takes in a word that is not its own. An address is made of
// its own words with marks between them, each part one word or letters spelled one by one, so a
// word of the span glued to other letters in it came from the sentence around it ("write to
// john at gmail dot com please" is no "john@gmail.complease", "mail john at ..." no
// "mailjohn@..."); so is the start of an address cut off after its dot ("mailwww.yahoo."), and
// so is a letter or an "@" before the "www" that begins a web address.
// And an address that stands with the span's own first or last word copied beside it
// ("john@gmail.com or mary at yahoo dot com") leaves those words unread, the next address among
// them: the shorter span reads the address alone.
bool takes_in_words(std::string_view span, std::string_view answer) {
    // Every address holds "@" or a dot: most answers hold neither.
    if (answer.find_first_of("@.") == std::string_view::npos) return false;
    const std::vector<std::string> pieces = text::split_white_space(answer);
    const auto marked = [](const std::string& piece) { return piece.find_first_of("@.") != std::string::npos; };
    if (std::none_of(pieces.begin(), pieces.end(), marked)) return false;
    if (pieces.size() > 1 && std::any_of(pieces.begin(), pieces.end(), is_written_address)) {
        const std::vector<std::string> span_words = text::split_white_space(text::lowercase(span));
        const auto copied = [&span_words](const std::string& piece, const std::string& word) {
            return !is_written_address(piece) && text::lowercase(piece) == word;
        };
        if (!span_words.empty() &&
            (copied(pieces.front(), span_words.front()) || copied(pieces.back(), span_words.back())))
            return true;
    }
    std::vector<std::string> words = runs_of(span, [](char c) { return is_letter_byte(c); });
    std::erase_if(words, [](const std::string& word) { return word.size() < 2; });
    for (const std::string& piece : pieces) {
        if (!marked(piece)) continue;
        // A web address begins with its "www": a letter before it is a word of the sentence
        // ("o w w w punto ..." is no "owww.").
        const size_t web = text::lowercase(piece).find("www.");
        if (web != std::string::npos && web > 0 && is_letter_byte(piece[web - 1])) return true;
        // Nor is it the domain of an e-mail: "at" before it is the word of the sentence ("the docs
        // live at w w w dot ..." is no "live@www.").
        if (web != std::string::npos && web > 0 && piece[web - 1] == '@') return true;
        for (const std::string& part : runs_of(piece, [](char c) { return is_letter_byte(c) || ascii::is_digit(c); }))
            if (holds_glued_word(part, words)) return true;
    }
    return false;
}

}  // namespace

std::optional<std::string> with_numbers_apart(std::string_view span, std::string answer) {
    if (takes_in_words(span, answer)) return std::nullopt;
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

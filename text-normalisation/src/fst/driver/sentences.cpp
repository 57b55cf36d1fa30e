#include "fst/driver/sentences.h"

#include <cstddef>

namespace veve::fst::driver {
namespace {

bool is_white_space(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r'; }
bool is_closing(char c) { return c == '"' || c == '\'' || c == ')' || c == ']' || c == '}'; }
bool is_digit(char c) { return c >= '0' && c <= '9'; }

// The full-width marks that end a sentence written without spaces, in UTF-8.
constexpr std::string_view WIDE_ENDS[] = {"\xE3\x80\x82", "\xEF\xBC\x81", "\xEF\xBC\x9F"};

// The length of a full-width sentence end ending just before `at`, or 0.
size_t wide_end_before(std::string_view text, size_t at) {
    // Each of the marks ends in a byte of 0x80 or more, which ASCII text never has.
    if (at == 0 || static_cast<unsigned char>(text[at - 1]) < 0x80) return 0;
    for (const std::string_view end : WIDE_ENDS)
        if (at >= end.size() && text.substr(at - end.size(), end.size()) == end) return end.size();
    return 0;
}

// Whether the text at `at` begins with a lower-case letter: ASCII, or one of U+00DF to U+00FF.
bool begins_lower_case(std::string_view text, size_t at) {
    if (at >= text.size()) return false;
    if (text[at] >= 'a' && text[at] <= 'z') return true;
    return at + 1 < text.size() && static_cast<unsigned char>(text[at]) == 0xC3 &&
           static_cast<unsigned char>(text[at + 1]) >= 0x9F;
}

// Whether the white space from `at` to `next` follows a sentence end. A full stop after a digit or
// before a lower-case word ends none: before a lower-case word it closes an abbreviation
// ("24 in. long", "etc. et voila").
bool ends_sentence(std::string_view text, size_t at, size_t next) {
    size_t k = at;
    while (k > 0 && is_closing(text[k - 1])) --k;
    if (k == 0) return false;
    if (wide_end_before(text, k) > 0) return true;
    const char mark = text[k - 1];
    if (mark != '.' && mark != '!' && mark != '?') return false;
    if (k < 2 || is_digit(text[k - 2]) || is_white_space(text[k - 2])) return false;
    if (mark == '.' && begins_lower_case(text, next)) return false;
    return true;
}

}  // namespace

std::vector<std::string_view> sentences(std::string_view text) { return sentences(text, nullptr); }

std::vector<std::string_view> sentences(std::string_view text, GoesOn goes_on) {
    std::vector<std::string_view> found;
    size_t start = 0;  // where the current sentence begins
    size_t i = 0;
    while (i < text.size()) {
        if (!is_white_space(text[i])) {
            ++i;
            // A full-width end with no white space after it ends the sentence right there.
            if (i < text.size() && !is_white_space(text[i]) && wide_end_before(text, i) > 0) {
                found.push_back(text.substr(start, i - start));
                start = i;
            }
            continue;
        }
        size_t end = i;
        size_t breaks = 0;
        while (end < text.size() && is_white_space(text[end])) breaks += text[end++] == '\n';
        // White space at either end of the text stays with its sentence.
        const bool inside = i > 0 && end < text.size() && start < i;
        // A number after the white space may be read with what comes before ("Sept. 3").
        const bool sentence_end = ends_sentence(text, i, end) && !is_digit(text[end]) &&
                                  !(goes_on && text[i - 1] == '.' && goes_on(text.substr(start, i - start), text.substr(end)));
        if (inside && (breaks >= 2 || sentence_end)) {
            found.push_back(text.substr(start, i - start));
            start = end;
        }
        i = end;
    }
    found.push_back(text.substr(start));
    return found;
}

}  // namespace veve::fst::driver

#pragma once

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

// Text helpers shared by every part of the library, over UTF-8 strings. White space is the
// Unicode White_Space property (U+0009 to U+000D, U+0020, U+0085, U+00A0, U+1680, U+2000 to
// U+200A, U+2028, U+2029, U+202F, U+205F, U+3000); lower-casing is full Unicode lower-casing,
// independent of the locale. Invalid UTF-8 is read as U+FFFD. All pure and thread-safe.
namespace veve::text {

bool is_white_space(char32_t scalar);
// The same for the scalar at byte `at`, decoded; `at` moves past it.
bool next_scalar_is_white_space(std::string_view text, size_t& at);
// Whether the scalar at byte `at` (below text.size()) is white space, read as Text::scalars reads
// it; `at` moves past it. Inline, as the text's passes ask it for every character: ASCII and the
// three-byte scalars of the kana and ideographs are told without decoding.
inline bool next_is_white_space(std::string_view text, size_t& at) {
    const auto lead = static_cast<unsigned char>(text[at]);
    if (lead < 0x80) {
        ++at;
        return lead == ' ' || (lead >= '\t' && lead <= '\r');
    }
    // A lead byte E3 to EC, EE or EF and two continuation bytes are always one scalar, U+3000 to
    // U+CFFF or U+E000 to U+FFFF (the kana and the ideographs among them), of which only U+3000
    // is white space.
    const auto continues = [&](size_t i) { return (static_cast<unsigned char>(text[i]) & 0xC0) == 0x80; };
    if (((lead >= 0xE3 && lead <= 0xEC) || lead >= 0xEE) && lead <= 0xEF && at + 2 < text.size() && continues(at + 1) &&
        continues(at + 2)) {
        const bool ideographic_space = lead == 0xE3 && text[at + 1] == '\x80' && text[at + 2] == '\x80';
        at += 3;
        return ideographic_space;
    }
    return next_scalar_is_white_space(text, at);
}

// Without white space at either end.
std::string trim(std::string_view text);
// The same, as a view into the text; valid UTF-8 in, and bytes that are no scalar are no white
// space.
std::string_view trim_view(std::string_view text);
// Whether the answer, trimmed as trim trims it, is neither empty nor the span: whether an
// answer changes the span it stands for. Most answers are ASCII, trimmed without a copy.
bool changes_span(std::string_view answer, std::string_view span);

std::string lowercase(std::string_view text);

// The words of a text: its non-empty runs of characters other than white space, in order.
std::vector<std::string> split_white_space(std::string_view text);
size_t count_words(std::string_view text);
// The words from `from` up to (not including) `to`, joined with single spaces.
std::string join_words(const std::vector<std::string>& words, size_t from = 0, size_t to = SIZE_MAX);

// The pieces one after another, in one allocation. (GCC 12 at -O3 takes "lit" + std::string
// for an overlapping copy and warns; this form also builds the result once.)
std::string concat(std::initializer_list<std::string_view> pieces);

// Equal when only the case of ASCII letters differs ("Second" and "SECOND").
bool equals_ignoring_ascii_case(std::string_view a, std::string_view b);

// Whether the text ends in the suffix, ignoring ASCII case: a class that reads only spans whose
// last word ends so tells the others at once, without splitting them.
bool ends_with_ignoring_ascii_case(std::string_view text, std::string_view suffix);
// Whether the text holds the part so, anywhere.
bool contains_ignoring_ascii_case(std::string_view text, std::string_view part);
// Whether the text lower-cased (`lowercase`) may hold one of the lower-case ASCII parts: it holds
// one in any ASCII case, or one of the two scalars whose lower case holds an ASCII letter (U+0130,
// U+212A). A class that looks for words in its lower-cased span asks this first, without
// lower-casing.
bool lowercase_may_hold(std::string_view text, std::initializer_list<std::string_view> parts);

bool is_ascii_alphanumeric(char c);

}  // namespace veve::text

#include "pretokenize.h"

#include "platform/foundation/Text.h"
#include "text.h"

namespace veve {
namespace {

using platform::foundation::Text;

// Marks that stand apart at the edges of a word.
constexpr std::u32string_view EDGE_MARKS = U"!\"(),.:;?[]`{}";
// Marks that stand apart inside a word.
constexpr std::u32string_view SPLIT_MARKS = U"!'()?[]{}\u00A7\u2013";
// Closing marks after which a letter or digit gets a space in front of it.
constexpr std::u32string_view CLOSING_MARKS = U"!)?]}\u2013";

bool is_one_of(char32_t scalar, std::u32string_view set) { return set.find(scalar) != std::u32string_view::npos; }

void push_token(std::vector<Pretoken>& tokens, std::u32string_view scalars, std::string_view& separator) {
    tokens.push_back({Text::fromScalars(scalars), separator});
    separator = "";  // only the first token of a word carries its separator
}

void tokenize_word(std::u32string_view word, std::string_view separator, std::vector<Pretoken>& tokens) {
    size_t leading = 0;
    while (leading < word.size() && is_one_of(word[leading], EDGE_MARKS)) ++leading;
    if (leading == word.size()) {
        for (size_t i = 0; i < word.size(); ++i) push_token(tokens, word.substr(i, 1), separator);
        return;
    }
    size_t end = word.size();  // the trailing run is word[end, size)
    while (end > leading && is_one_of(word[end - 1], EDGE_MARKS)) --end;

    for (size_t i = 0; i < leading; ++i) push_token(tokens, word.substr(i, 1), separator);
    size_t stretch = leading;
    for (size_t i = leading; i < end; ++i) {
        if (!is_one_of(word[i], SPLIT_MARKS)) continue;
        if (i > stretch) push_token(tokens, word.substr(stretch, i - stretch), separator);
        push_token(tokens, word.substr(i, 1), separator);
        stretch = i + 1;
    }
    if (end > stretch) push_token(tokens, word.substr(stretch, end - stretch), separator);
    for (size_t i = end; i < word.size(); ++i) push_token(tokens, word.substr(i, 1), separator);
}

char32_t last_scalar(std::string_view text) {
    if (static_cast<unsigned char>(text.back()) < 0x80) return static_cast<unsigned char>(text.back());
    size_t start = text.size() - 1;
    while (start > 0 && (static_cast<unsigned char>(text[start]) & 0xC0) == 0x80) --start;
    const std::u32string scalars = Text::scalars(text.substr(start));
    return scalars.empty() ? U'\uFFFD' : scalars.back();
}

}  // namespace

bool is_edge_mark(char32_t scalar) { return is_one_of(scalar, EDGE_MARKS); }

std::vector<Pretoken> pretokenize(std::string_view trimmed) {
    std::vector<Pretoken> tokens;
    const std::u32string scalars = Text::scalars(trimmed);
    const std::u32string_view all(scalars);
    size_t i = 0;
    bool first = true;
    while (i < all.size()) {
        if (text::is_white_space(all[i])) {
            ++i;
            continue;
        }
        size_t end = i;
        while (end < all.size() && !text::is_white_space(all[end])) ++end;
        tokenize_word(all.substr(i, end - i), first ? "" : " ", tokens);
        first = false;
        i = end;
    }
    return tokens;
}

void push_detokenized(std::string& out, std::string_view separator, std::string_view piece) {
    if (!separator.empty()) {
        out += separator;
    } else if (!out.empty() && !piece.empty() && text::is_ascii_alphanumeric(piece.front()) &&
               is_one_of(last_scalar(out), CLOSING_MARKS)) {
        out += ' ';
    }
    out += piece;
}

}  // namespace veve

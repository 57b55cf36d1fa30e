#include "pretokenize.h"

#include "ascii.h"
#include "platform/foundation/Text.h"
#include "text.h"
#include "unspaced_tokens.h"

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

constexpr bool below_ideographic_space(std::u32string_view set) {
    for (const char32_t scalar : set)
        if (scalar >= U'\u3000') return false;
    return true;
}
static_assert(below_ideographic_space(SPLIT_MARKS) && below_ideographic_space(EDGE_MARKS));

// The bytes of the scalar that the lead byte begins, in well-formed UTF-8.
size_t scalar_size(unsigned char lead) { return lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4; }

// Whether the scalar at byte `at` of well-formed UTF-8 is one of the set: ASCII set members are
// one byte, the others the bytes they encode to. Every mark of the sets lies below U+3000, and
// a lead byte from E3 on begins a scalar from there on (the kana and ideographs among them):
// told without decoding.
bool is_mark_at(std::string_view word, size_t at, std::u32string_view set) {
    const auto lead = static_cast<unsigned char>(word[at]);
    if (lead < 0x80) return is_one_of(lead, set);
    if (lead >= 0xE3) return false;
    size_t offset = at;
    return is_one_of(Text::nextScalar(word, offset), set);
}

void push_token(std::vector<Pretoken>& tokens, std::string_view text, std::string_view& separator) {
    Pretoken& token = tokens.emplace_back();
    token.text.assign(text);
    token.separator = separator;
    separator = "";  // only the first token of a word carries its separator
}

// Whether the scalar at byte `at` of well-formed UTF-8 is a character of writing without spaces.
// Each of them lies from U+3000 on, so its lead byte is E3 or above, and none is a mark.
bool is_unspaced_at(std::string_view word, size_t at) {
    const auto byte = [&](size_t i) { return char32_t{static_cast<unsigned char>(word[at + i])}; };
    if (byte(0) < 0xE3) return false;
    if (byte(0) < 0xF0) return is_unspaced_character((byte(0) & 0x0F) << 12 | (byte(1) & 0x3F) << 6 | (byte(2) & 0x3F));
    return is_unspaced_character((byte(0) & 0x07) << 18 | (byte(1) & 0x3F) << 12 | (byte(2) & 0x3F) << 6 | (byte(3) & 0x3F));
}

// The word, in well-formed UTF-8, cut at its marks, and with `unspaced` at each character of
// writing without spaces too. Every edge mark is ASCII, a byte of its own.
template <bool unspaced>
void tokenize_word(std::string_view word, std::string_view separator, std::vector<Pretoken>& tokens) {
    const auto edge = [&word](size_t at) {
        return static_cast<unsigned char>(word[at]) < 0x80 && is_one_of(static_cast<unsigned char>(word[at]), EDGE_MARKS);
    };
    size_t leading = 0;
    while (leading < word.size() && edge(leading)) ++leading;
    if (leading == word.size()) {
        for (size_t i = 0; i < word.size(); ++i) push_token(tokens, word.substr(i, 1), separator);
        return;
    }
    size_t end = word.size();  // the trailing run is word[end, size)
    while (end > leading && edge(end - 1)) --end;

    for (size_t i = 0; i < leading; ++i) push_token(tokens, word.substr(i, 1), separator);
    size_t stretch = leading;
    for (size_t i = leading; i < end;) {
        const size_t size = scalar_size(static_cast<unsigned char>(word[i]));
        if (is_mark_at(word, i, SPLIT_MARKS) || (unspaced && is_unspaced_at(word, i))) {
            if (i > stretch) push_token(tokens, word.substr(stretch, i - stretch), separator);
            push_token(tokens, word.substr(i, size), separator);
            stretch = i + size;
        }
        i += size;
    }
    if (end > stretch) push_token(tokens, word.substr(stretch, end - stretch), separator);
    for (size_t i = end; i < word.size(); ++i) push_token(tokens, word.substr(i, 1), separator);
}

// Whether the last character of the text (the scalar its last lead byte begins, each byte that
// is no scalar read as U+FFFD) is one of CLOSING_MARKS. Beyond ASCII the only one is the en
// dash, which is the last character exactly where the text ends in its three bytes: told
// without decoding.
static_assert(CLOSING_MARKS.substr(0, CLOSING_MARKS.size() - 1) == U"!)?]}" && CLOSING_MARKS.back() == U'\u2013');
bool ends_in_closing_mark(std::string_view text) {
    const auto last = static_cast<unsigned char>(text.back());
    if (last < 0x80) return is_one_of(last, CLOSING_MARKS);
    return text.ends_with("\u2013");
}

template <bool unspaced>
std::vector<Pretoken> tokenize_well_formed(std::string_view trimmed) {
    std::vector<Pretoken> tokens;
    // A guess at most texts' tokens, kept from growing often; where each character of writing
    // without spaces is a token, up to one for every three bytes.
    tokens.reserve(trimmed.size() / (unspaced ? 3 : 4) + 1);
    size_t at = 0;
    bool first = true;
    while (at < trimmed.size()) {
        size_t next = at;
        if (text::next_is_white_space(trimmed, next)) {
            at = next;
            continue;
        }
        size_t end = at;
        while (end < trimmed.size()) {
            next = end;
            if (text::next_is_white_space(trimmed, next)) break;
            end = next;
        }
        tokenize_word<unspaced>(trimmed.substr(at, end - at), first ? "" : " ", tokens);
        first = false;
        at = end;
    }
    return tokens;
}

}  // namespace

bool is_edge_mark(char32_t scalar) { return is_one_of(scalar, EDGE_MARKS); }

std::vector<Pretoken> pretokenize(std::string_view trimmed) {
    // Each byte that is no scalar reads as U+FFFD: a text with such bytes is cut as the
    // well-formed text its scalars write.
    if (!ascii::is_ascii(trimmed) && !Text::isValidUtf8(trimmed))
        return pretokenize_well_formed(Text::fromScalars(Text::scalars(trimmed)));
    return pretokenize_well_formed(trimmed);
}

std::vector<Pretoken> pretokenize_well_formed(std::string_view trimmed) { return tokenize_well_formed<false>(trimmed); }

std::vector<Pretoken> pretokenize_unspaced_well_formed(std::string_view trimmed) {
    return tokenize_well_formed<true>(trimmed);
}

void push_detokenized(std::string& out, std::string_view separator, std::string_view piece) {
    if (!separator.empty()) {
        out += separator;
    } else if (!out.empty() && !piece.empty() && text::is_ascii_alphanumeric(piece.front()) && ends_in_closing_mark(out)) {
        out += ' ';
    }
    out += piece;
}

}  // namespace veve

#include "fst/driver/normalize.h"

#include "fst/driver/TagParser.h"
#include "fst/driver/permute.h"
#include "fst/engine.h"
#include "platform/foundation/Text.h"
#include "text.h"

#include <algorithm>
#include <optional>
#include <vector>

namespace veve::fst::driver {
namespace {

using platform::foundation::Text;

std::string replace_all(std::string_view text, std::string_view from, std::string_view to) {
    std::string out;
    size_t at = 0;
    while (true) {
        const size_t found = text.find(from, at);
        if (found == std::string_view::npos) break;
        out.append(text.substr(at, found - at));
        out.append(to);
        at = found + from.size();
    }
    out.append(text.substr(at));
    return out;
}

std::string collapse_spaces(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (const char c : text) {
        if (c == ' ' && !out.empty() && out.back() == ' ') continue;
        out += c;
    }
    return out;
}

std::string spoken_form(const Grammar& verbalize, const Field& token) {
    for (const std::string& rendering : permute(std::vector<Field>{token}))
        if (std::optional<std::string> spoken = engine::apply(verbalize, rendering)) return std::move(*spoken);
    return {};
}

// Whether the character is printable ASCII, neither a letter, a digit nor the space: the marks
// whose spacing is matched.
constexpr bool is_punctuation(char32_t c) {
    const bool letterOrDigit = (c >= U'0' && c <= U'9') || (c >= U'A' && c <= U'Z') || (c >= U'a' && c <= U'z');
    return c >= 0x21 && c <= 0x7E && !letterOrDigit;
}

}  // namespace

std::string normalize(const Grammar& classify, const Grammar& verbalize, const Grammar* post, std::string_view text,
                      std::string_view joiner) {
    const std::optional<std::string> tagged = engine::apply(classify, text);
    if (!tagged) return std::string(text);
    const std::vector<Field> tokens = TagParser(*tagged).fields();

    std::string joined;
    for (size_t i = 0; i < tokens.size(); ++i) {
        if (i > 0) joined.append(joiner);
        joined += spoken_form(verbalize, tokens[i]);
    }
    std::string spoken = text::trim(collapse_spaces(joined));
    if (post) {
        if (std::optional<std::string> polished = engine::apply(*post, spoken)) spoken = std::move(*polished);
    }
    for (const char mark : {'.', ',', '!', '?', ';', ':'}) {
        const char spaced[] = {' ', mark, '\0'};
        const char bare[] = {mark, '\0'};
        spoken = replace_all(spoken, spaced, bare);
    }
    return post_process_punct(text, spoken);
}

namespace {

// One character of the spoken text while its spacing is matched: the character, or nothing
// once cleared, and the spaces added after it.
struct Piece {
    char32_t scalar;
    bool kept = true;
    uint32_t spaces = 0;

    // Whether the piece is exactly the one character c.
    bool is(char32_t c) const { return kept ? spaces == 0 && scalar == c : spaces == 1 && c == U' '; }
};

}  // namespace

std::string post_process_punct(std::string_view input, std::string_view text) {
    std::string compared(input);
    if (input.find("``") != std::string_view::npos && text.find("``") == std::string_view::npos)
        compared = replace_all(input, "``", "\"");
    // A line break or tab beside a mark stands apart from it as a space does.
    for (char& c : compared)
        if (c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r') c = ' ';
    const std::u32string in = Text::scalars(compared);
    std::vector<Piece> out;
    for (const char32_t c : Text::scalars(text)) out.push_back({c});

    // The marks of the set the input holds, in code order.
    bool present[0x80] = {};
    for (const char32_t c : in)
        if (c < 0x80) present[c] = true;
    const size_t inSize = in.size(), outSize = out.size();
    for (char32_t p = 0x21; p <= 0x7E; ++p) {
        if (!present[p] || !is_punctuation(p)) continue;
        const auto inCount = static_cast<size_t>(std::count(in.begin(), in.end(), p));
        const auto outCount =
            static_cast<size_t>(std::count_if(out.begin(), out.end(), [&](const Piece& e) { return e.is(p); }));
        const bool equal = inCount == outCount;
        size_t i = 0, o = 0;
        while (in.find(p, i) != std::u32string::npos) {
            while (o < outSize && !out[o].is(p)) ++o;
            if (o == outSize) break;
            i = in.find(p, i);
            const bool valid = (o > 0 && i > 0 && out[o - 1].is(in[i - 1])) ||
                               (o + 1 < outSize && i + 1 < inSize && out[o + 1].is(in[i + 1]));
            if (!equal && !valid) {
                ++i;
                continue;
            }
            if (i > 0 && o > 0) {
                Piece& before = out[o - 1];
                if (before.is(U' ') && in[i - 1] != U' ') {
                    before.kept = false;
                    before.spaces = 0;
                } else if (!before.is(U' ') && in[i - 1] == U' ') {
                    ++before.spaces;
                }
            }
            if (i + 1 < inSize && o + 1 < outSize) {
                Piece& after = out[o + 1];
                if (after.is(U' ') && in[i + 1] != U' ') {
                    after.kept = false;
                    after.spaces = 0;
                } else if (!after.is(U' ') && in[i + 1] == U' ') {
                    ++out[o].spaces;
                }
            }
            ++o;
            ++i;
        }
    }
    std::string joined;
    joined.reserve(text.size() + 8);
    for (const Piece& piece : out) {
        if (piece.kept) Text::appendScalar(joined, piece.scalar);
        joined.append(piece.spaces, ' ');
    }
    return collapse_spaces(joined);
}

}  // namespace veve::fst::driver

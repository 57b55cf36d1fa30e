#include "unspaced_tokens.h"

#include "platform/foundation/Text.h"

#include <algorithm>
#include <string>

namespace veve {

bool is_unspaced_character(char32_t scalar) {
    return (scalar >= 0x3000 && scalar <= 0x303F) ||    // CJK symbols and punctuation
           (scalar >= 0x3040 && scalar <= 0x30FF) ||    // hiragana and katakana
           (scalar >= 0x31F0 && scalar <= 0x31FF) ||    // katakana phonetic extensions
           (scalar >= 0x3400 && scalar <= 0x4DBF) ||    // CJK unified ideographs extension A
           (scalar >= 0x4E00 && scalar <= 0x9FFF) ||    // CJK unified ideographs
           (scalar >= 0xF900 && scalar <= 0xFAFF) ||    // CJK compatibility ideographs
           (scalar >= 0xFF00 && scalar <= 0xFFEF) ||    // half-width and full-width forms
           (scalar >= 0x20000 && scalar <= 0x3FFFF);    // the supplementary ideographic planes
}

namespace {

// The scalar at byte `offset`, read as Text::nextScalar reads it, and `offset` moved past it. A
// lead byte E1 to EC and two continuation bytes, always one scalar (most of the unspaced
// characters among them), are decoded here.
char32_t next_scalar(std::string_view text, size_t& offset) {
    const auto byte = [&](size_t i) { return static_cast<unsigned char>(text[offset + i]); };
    if (byte(0) >= 0xE1 && byte(0) <= 0xEC && offset + 2 < text.size() && (byte(1) & 0xC0) == 0x80 &&
        (byte(2) & 0xC0) == 0x80) {
        const char32_t scalar = (char32_t{byte(0)} & 0x0F) << 12 | (char32_t{byte(1)} & 0x3F) << 6 | (char32_t{byte(2)} & 0x3F);
        offset += 3;
        return scalar;
    }
    return platform::foundation::Text::nextScalar(text, offset);
}

}  // namespace

std::vector<Pretoken> split_unspaced(std::vector<Pretoken> tokens) {
    // At most a token for each scalar that is no ASCII, and one for each token besides.
    size_t most = tokens.size();
    for (const Pretoken& token : tokens)
        most += static_cast<size_t>(std::count_if(token.text.begin(), token.text.end(), [](char c) {
            return static_cast<unsigned char>(c) >= 0xC0;
        }));
    std::vector<Pretoken> out;
    out.reserve(most);
    for (Pretoken& token : tokens) {
        // A token of ASCII alone holds no unspaced character: it stays as it is.
        if (std::all_of(token.text.begin(), token.text.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; })) {
            out.push_back(std::move(token));
            continue;
        }
        // Each new token is written in its place in `out`; the run of other characters is the
        // stretch [run, offset) of the token's text, contiguous as it is.
        std::string_view separator = token.separator;
        const std::string_view text = token.text;
        const auto push = [&](size_t begin, size_t end) {
            Pretoken& piece = out.emplace_back();
            piece.text.assign(text.data() + begin, end - begin);
            piece.separator = separator;
            separator = "";
        };
        size_t run = 0;
        for (size_t offset = 0; offset < text.size();) {
            const size_t start = offset;
            // ASCII bytes are never unspaced characters: their run is taken at once.
            while (offset < text.size() && static_cast<unsigned char>(text[offset]) < 0x80) ++offset;
            if (offset > start) continue;
            const char32_t scalar = next_scalar(text, offset);
            if (!is_unspaced_character(scalar)) continue;
            if (start > run) push(run, start);
            push(start, offset);
            run = offset;
        }
        if (text.size() > run) push(run, text.size());
    }
    return out;
}

}  // namespace veve

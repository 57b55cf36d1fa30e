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

std::vector<Pretoken> split_unspaced(std::vector<Pretoken> tokens) {
    using platform::foundation::Text;
    std::vector<Pretoken> out;
    out.reserve(tokens.size());
    for (Pretoken& token : tokens) {
        // A token of ASCII alone holds no unspaced character: it stays as it is.
        if (std::all_of(token.text.begin(), token.text.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; })) {
            out.push_back(std::move(token));
            continue;
        }
        std::string_view separator = token.separator;
        std::string run;
        const auto close_run = [&] {
            if (run.empty()) return;
            out.push_back({std::move(run), separator});
            run.clear();
            separator = "";
        };
        for (size_t offset = 0; offset < token.text.size();) {
            const size_t start = offset;
            // ASCII bytes are never unspaced characters: their run is taken at once.
            while (offset < token.text.size() && static_cast<unsigned char>(token.text[offset]) < 0x80) ++offset;
            if (offset > start) {
                run.append(token.text, start, offset - start);
                continue;
            }
            const char32_t scalar = Text::nextScalar(token.text, offset);
            if (!is_unspaced_character(scalar)) {
                run.append(token.text, start, offset - start);
                continue;
            }
            close_run();
            out.push_back({token.text.substr(start, offset - start), separator});
            separator = "";
        }
        close_run();
    }
    return out;
}

}  // namespace veve

#include "aurivox/tts/zezidudod/g2p/mandarin/MandarinPinyinNormalizer.h"

#include <optional>
#include <unordered_map>
#include <utility>
#include <vector>

#include "platform/foundation/Text.h"

namespace aurivox {

using platform::foundation::Text;

namespace {

struct ToneLetter {
    char plain;
    int tone;  // 0: the letter carries no tone
};

// Keys are precomposed (NFC) lower-case letters; a character is looked up by its NFC form.
const std::unordered_map<std::string, ToneLetter>& toneTable() {
    static const std::unordered_map<std::string, ToneLetter> table = {
        {"ā", {'a', 1}}, {"á", {'a', 2}}, {"ǎ", {'a', 3}}, {"à", {'a', 4}},
        {"ē", {'e', 1}}, {"é", {'e', 2}}, {"ě", {'e', 3}}, {"è", {'e', 4}},
        {"ī", {'i', 1}}, {"í", {'i', 2}}, {"ǐ", {'i', 3}}, {"ì", {'i', 4}},
        {"ō", {'o', 1}}, {"ó", {'o', 2}}, {"ǒ", {'o', 3}}, {"ò", {'o', 4}},
        {"ū", {'u', 1}}, {"ú", {'u', 2}}, {"ǔ", {'u', 3}}, {"ù", {'u', 4}},
        {"ǖ", {'v', 1}}, {"ǘ", {'v', 2}}, {"ǚ", {'v', 3}}, {"ǜ", {'v', 4}},
        {"ü", {'v', 0}},
        {"ń", {'n', 2}}, {"ň", {'n', 3}}, {"ǹ", {'n', 4}},
        {"ḿ", {'m', 2}},
    };
    return table;
}

// The same letters by their one scalar.
const std::unordered_map<char32_t, ToneLetter>& toneTableByScalar() {
    static const std::unordered_map<char32_t, ToneLetter> table = [] {
        std::unordered_map<char32_t, ToneLetter> byScalar;
        for (const auto& [letter, entry] : toneTable()) byScalar.emplace(Text::scalars(letter).front(), entry);
        return byScalar;
    }();
    return table;
}

// Readings as dictionaries store them hold only ASCII and precomposed tone letters. Then every
// scalar is a whole character that is already in normal form, and the result is the same as
// through segmentation and normalisation; anything else gives none here.
std::optional<MandarinPinyinNormalizer::Syllable> normalizedPlainly(std::string_view syllable) {
    const auto& table = toneTableByScalar();
    MandarinPinyinNormalizer::Syllable result;
    size_t offset = 0;
    while (offset < syllable.size()) {
        const char32_t scalar = Text::nextScalar(syllable, offset);
        if (scalar < 0x80) {
            result.base += static_cast<char>(scalar);
            continue;
        }
        const auto found = table.find(scalar);
        if (found == table.end()) return std::nullopt;
        result.base += found->second.plain;
        if (found->second.tone != 0) result.tone = found->second.tone;
    }
    return result;
}

}  // namespace

MandarinPinyinNormalizer::Syllable MandarinPinyinNormalizer::normalize(std::string_view syllable) {
    if (auto plain = normalizedPlainly(syllable)) return std::move(*plain);
    const auto& table = toneTable();
    Syllable result;
    for (const std::string& character : Text::characters(syllable)) {
        // A lone ASCII byte is never a table letter; skip the normalisation for it.
        if (character.size() > 1) {
            if (const auto found = table.find(Text::nfc(character)); found != table.end()) {
                result.base += found->second.plain;
                if (found->second.tone != 0) result.tone = found->second.tone;
                continue;
            }
        }
        result.base += character;
    }
    return result;
}

std::optional<MandarinPinyinNormalizer::Syllable> MandarinPinyinNormalizer::parseDigitForm(std::string_view text) {
    if (text.empty()) return std::nullopt;
    const auto bounds = Text::characterBoundaries(text);
    const size_t lastStart = bounds[bounds.size() - 2];
    const std::string_view last = text.substr(lastStart);
    if (last.size() != 1 || last[0] < '1' || last[0] > '5') return std::nullopt;
    const std::string lowered = Text::lowercased(text.substr(0, lastStart));
    if (lowered.empty()) return std::nullopt;

    Syllable result;
    result.tone = last[0] - '0';
    for (const std::string& character : Text::characters(lowered)) {
        if (character.size() == 1 && character[0] >= 'a' && character[0] <= 'z') {
            result.base += character[0];
        } else if (Text::nfc(character) == "ü") {
            result.base += 'v';
        } else {
            return std::nullopt;
        }
    }
    return result;
}

}  // namespace aurivox

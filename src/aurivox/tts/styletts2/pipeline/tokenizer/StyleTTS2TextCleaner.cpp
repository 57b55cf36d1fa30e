/*
 * Lays the symbol groups end to end so that a symbol's position is its id, inverts that list into
 * a map, and encodes a string by looking up its characters.
 */
#include "aurivox/tts/styletts2/pipeline/tokenizer/StyleTTS2TextCleaner.h"

#include "aurivox/tts/shared/EnglishWordText.h"
#include "platform/foundation/Text.h"

namespace aurivox {

const std::vector<std::string>& StyleTTS2TextCleaner::symbols() {
    static const std::vector<std::string> table = [] {
        // The order fixes the ids: pad 0, punctuation 1 to 16, letters 17 to 68, IPA 69 to 176. An
        // insertion shifts every id after it.
        std::vector<std::string> out{std::string(padSymbol)};
        for (const std::string_view part : {punctuation, letters, ipaLetters}) {
            for (auto& character : platform::foundation::Text::characters(part)) out.push_back(std::move(character));
        }
        return out;
    }();
    return table;
}

const std::unordered_map<std::string, std::int32_t>& StyleTTS2TextCleaner::dictionary() {
    static const std::unordered_map<std::string, std::int32_t> table = [] {
        std::unordered_map<std::string, std::int32_t> out;
        const auto& all = symbols();
        for (std::size_t i = 0; i < all.size(); ++i) out.emplace(all[i], static_cast<std::int32_t>(i));
        return out;
    }();
    return table;
}

std::vector<std::int32_t> StyleTTS2TextCleaner::encode(std::string_view phonemes, bool prependPad) {
    const auto& table = dictionary();
    std::vector<std::int32_t> ids;
    if (prependPad) ids.push_back(0);
    // This split must cut characters as the one in symbols() does, or a combined symbol would miss
    // its entry.
    for (const auto& character : EnglishWordText::characters(phonemes)) {
        if (const auto found = table.find(character); found != table.end()) ids.push_back(found->second);
    }
    return ids;
}

}  // namespace aurivox

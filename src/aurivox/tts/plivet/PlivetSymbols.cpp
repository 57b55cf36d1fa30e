/*
 * Maps text to model ids through two lazily built tables: symbols() lays the vocabulary out as a
 * list, and scalarToID() inverts that list into a hash map on first lookup. sequence() reads the
 * map only, while intersperse() works on an id list alone and needs neither table.
 */
#include "aurivox/tts/plivet/PlivetSymbols.h"

#include <unordered_map>

#include "aurivox/tts/styletts2/pipeline/tokenizer/StyleTTS2TextCleaner.h"
#include "platform/foundation/Text.h"

namespace aurivox {

using platform::foundation::Text;

namespace {

const std::unordered_map<char32_t, std::int32_t>& scalarToID() {
    static const std::unordered_map<char32_t, std::int32_t> table = [] {
        std::unordered_map<char32_t, std::int32_t> out;
        const auto& all = PlivetSymbols::symbols();
        // The id is the list position, so adding or removing an entry shifts the id of everything
        // after it. Plain assignment lets a later duplicate overwrite an earlier one.
        for (std::size_t i = 0; i < all.size(); ++i) out[all[i]] = static_cast<std::int32_t>(i);
        return out;
    }();
    return table;
}

}  // namespace

const std::vector<char32_t>& PlivetSymbols::symbols() {
    static const std::vector<char32_t> table = [] {
        std::vector<char32_t> out{U'_'};
        for (const std::string_view part : {StyleTTS2TextCleaner::punctuation, StyleTTS2TextCleaner::letters,
                                            StyleTTS2TextCleaner::ipaLetters}) {
            for (const char32_t scalar : Text::scalars(part)) out.push_back(scalar);
        }
        return out;
    }();
    return table;
}

std::vector<std::int32_t> PlivetSymbols::sequence(std::string_view text) {
    const auto& table = scalarToID();
    std::vector<std::int32_t> ids;
    for (const char32_t scalar : Text::scalars(text)) {
        if (const auto found = table.find(scalar); found != table.end()) ids.push_back(found->second);
    }
    return ids;
}

std::vector<std::int32_t> PlivetSymbols::intersperse(const std::vector<std::int32_t>& ids) {
    // The pads are in place from the start, so only odd slots are written: {5, 9} gives 0 5 0 9 0.
    std::vector<std::int32_t> out(2 * ids.size() + 1, 0);
    for (std::size_t i = 0; i < ids.size(); ++i) out[2 * i + 1] = ids[i];
    return out;
}

}  // namespace aurivox

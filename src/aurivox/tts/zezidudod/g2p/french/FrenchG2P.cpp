#include "aurivox/tts/zezidudod/g2p/french/FrenchG2P.h"

#include <algorithm>
#include <vector>

#include "aurivox/tts/zezidudod/g2p/french/FrenchPhonology.h"
#include "platform/foundation/Text.h"

namespace aurivox {

using platform::foundation::Text;

namespace {

bool onlyLetters(const std::string& word) {
    const auto scalars = Text::scalars(word);
    return !scalars.empty() && std::all_of(scalars.begin(), scalars.end(), Text::isLetter);
}

}  // namespace

FrenchG2P::FrenchG2P(ZeziduDodLexicon lexicon, Fallback fallback)
    : lexicon_(std::move(lexicon)), fallback_(std::move(fallback)) {}

bool FrenchG2P::isLexiconEntry(const std::string& word) const {
    return lexicon_.caseSensitive.contains(word) || lexicon_.lower.contains(Text::lowercased(word));
}

std::string FrenchG2P::phonemize(std::string_view text) {
    const auto isEntry = [this](const std::string& word) { return isLexiconEntry(word); };

    std::vector<std::string> missing;
    FrenchPhonology::phonemize(text, isEntry, [&](const std::string& word) {
        auto found = FrenchPhonology::lookup(word, lexicon_);
        if (!found) missing.push_back(word);
        return found;
    });

    for (const auto& word : missing) {
        {
            const std::lock_guard lock(mutex_);
            if (fallbackCache_.contains(word)) continue;
        }
        if (!onlyLetters(word)) continue;
        auto answer = fallback_(word);  // other calls may run meanwhile
        const std::lock_guard lock(mutex_);
        fallbackCache_[word] = answer.value_or("");
    }

    const std::lock_guard lock(mutex_);
    return FrenchPhonology::phonemize(text, isEntry, [this](const std::string& word) {
        auto found = FrenchPhonology::lookup(word, lexicon_);
        if (found) return found;
        const auto cached = fallbackCache_.find(word);
        if (cached == fallbackCache_.end() || cached->second.empty()) return found;
        return std::optional<FrenchPhonology::Pronunciation>(
            FrenchPhonology::Pronunciation{FrenchPhonology::Pronunciation::Form::citation, cached->second, false});
    });
}

}  // namespace aurivox

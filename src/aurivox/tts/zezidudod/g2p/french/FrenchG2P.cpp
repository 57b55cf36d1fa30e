/*
 * Phonemizes French text in up to two passes over FrenchPhonology, with a fallback asked in
 * between for words the lexicon lacks. Answers are kept in a cache shared by concurrent calls and
 * guarded by mutex_, which is released while the fallback runs.
 */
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

// Looks at the lexicon alone; a word known just from the fallback cache is no entry.
bool FrenchG2P::isLexiconEntry(const std::string& word) const {
    return lexicon_.caseSensitive.contains(word) || lexicon_.lower.contains(Text::lowercased(word));
}

// Reads the shared cache without locking, so the caller must hold mutex_, as both passes do. The
// lexicon comes first; an empty cached string means the fallback was asked and had nothing.
std::optional<FrenchPhonology::Pronunciation> FrenchG2P::known(const std::string& word) const {
    auto found = FrenchPhonology::lookup(word, lexicon_);
    if (found) return found;
    const auto cached = fallbackCache_.find(word);
    if (cached == fallbackCache_.end() || cached->second.empty()) return found;
    return FrenchPhonology::Pronunciation{FrenchPhonology::Pronunciation::Form::citation, cached->second, false};
}

std::string FrenchG2P::phonemize(std::string_view text, const std::stop_token& stop) {
    const auto isEntry = [this](const std::string& word) { return isLexiconEntry(word); };

    // The first pass already uses the answers kept so far: when the fallback adds nothing new
    // for this text, its line is the answer and no second pass is needed.
    std::vector<std::string> missing;
    std::string line;
    {
        const std::lock_guard lock(mutex_);
        line = FrenchPhonology::phonemize(text, isEntry, [&](const std::string& word) {
            auto found = known(word);
            // Words already asked without success are left out, so they are not asked again. A
            // word occurring twice is listed twice, and the cache check below catches the second.
            if (!found && !fallbackCache_.contains(word)) missing.push_back(word);
            return found;
        });
    }

    bool answered = false;
    for (const auto& word : missing) {
        {
            const std::lock_guard lock(mutex_);
            if (const auto cached = fallbackCache_.find(word); cached != fallbackCache_.end()) {
                answered = answered || !cached->second.empty();  // another call asked meanwhile
                continue;
            }
        }
        // Words with digits, hyphens or apostrophes are neither asked nor cached.
        if (!onlyLetters(word)) continue;
        auto answer = fallback_(word, stop);  // other calls may run meanwhile
        answered = answered || (answer && !answer->empty());
        const std::lock_guard lock(mutex_);
        // An empty string records "no answer". If the fallback throws, nothing is stored for this
        // word, while earlier answers stay.
        fallbackCache_[word] = answer.value_or("");
    }
    if (!answered) return line;

    const std::lock_guard lock(mutex_);
    // Repeats the whole line rather than patching it, now with the new answers visible to known().
    return FrenchPhonology::phonemize(text, isEntry, [this](const std::string& word) { return known(word); });
}

}  // namespace aurivox

#pragma once

#include <functional>
#include <mutex>
#include <optional>
#include <stop_token>
#include <string>
#include <string_view>
#include <unordered_map>

#include "aurivox/tts/zezidudod/g2p/ZeziduDodLexicon.h"
#include "aurivox/tts/zezidudod/g2p/french/FrenchPhonology.h"

namespace aurivox {

// The French front end: the lexicon and citation forms first; words the lexicon lacks go once
// each to a neural fallback, whose answers (an empty one included) are kept for the object's
// life. Calls are serialised, but not while the fallback runs.
class FrenchG2P {
public:
    // Takes a word and the phonemization's stop token (for the downloads it may start); gives
    // the word's phonemes, none when it has nothing, or throws.
    using Fallback = std::function<std::optional<std::string>(const std::string& word, const std::stop_token& stop)>;

    FrenchG2P(ZeziduDodLexicon lexicon, Fallback fallback);

    // One phoneme line; throws only the fallback's error (answers stored before it stay).
    // `stop` goes to the fallback.
    std::string phonemize(std::string_view text, const std::stop_token& stop = {});

    const ZeziduDodLexicon& lexicon() const { return lexicon_; }

private:
    bool isLexiconEntry(const std::string& word) const;
    // The lexicon's pronunciation, else the fallback's kept answer; the caller holds the lock.
    std::optional<FrenchPhonology::Pronunciation> known(const std::string& word) const;

    const ZeziduDodLexicon lexicon_;
    const Fallback fallback_;
    std::mutex mutex_;
    std::unordered_map<std::string, std::string> fallbackCache_;
};

}  // namespace aurivox

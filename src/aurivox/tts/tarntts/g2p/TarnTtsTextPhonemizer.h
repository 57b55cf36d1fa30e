#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "aurivox/tts/tarntts/g2p/TarnTtsG2p.h"

namespace aurivox {

// The entry of the TarnTTS English front end, after normalisation: cuts the text into tokens,
// joins hyphenated compounds, speaks punctuation glued between words ("file.txt" says "dot",
// "Hey!You" says "exclamation"), splits clauses at punctuation, lets TarnTtsClausePronouncer
// pronounce each clause, and writes the clause marks back between them.
//
// Holds a reference to the converter, which must outlive it; pure otherwise.
class TarnTtsTextPhonemizer {
public:
    explicit TarnTtsTextPhonemizer(const TarnTtsG2p& g2p) : g2p_(g2p) {}

    // TarnTtsG2p::phonemizeNormalized.
    std::string phonemize(std::string_view normalized) const;

    // TarnTtsG2p::rawTokens.
    static std::vector<TarnTtsG2p::RawToken> rawTokens(std::string_view text);

private:
    const TarnTtsG2p& g2p_;
};

}  // namespace aurivox

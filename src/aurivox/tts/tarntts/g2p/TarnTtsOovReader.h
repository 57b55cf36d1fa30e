#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace aurivox {

class TarnTtsG2p;

// How the TarnTTS converter reads a word its lexicon lacks, or one in capitals to be read letter
// by letter: possessive and plural endings on known stems, acronyms spelled, mixed-case words
// split into known pieces, and anything else spelled. The operations of TarnTtsG2p of the same
// names; they read the converter's lexicon (through lookup) and letter names.
//
// Holds a reference to the converter, which must outlive it; pure otherwise.
class TarnTtsOovReader {
public:
    explicit TarnTtsOovReader(const TarnTtsG2p& g2p) : g2p_(g2p) {}

    // In this order: the word lower-cased (with "’" read as "'") ending in "'s" or "s'", or else
    // in "s", with its stem in the lexicon gives the stem's mid with suffixS; a word of more than
    // one character in capitals without an apostrophe is spelled; a word of one camelParts piece
    // is spelled; otherwise each piece is read (one letter: its name with "ˈ"; else its lexicon
    // mid, else oovPron of the piece) and the pieces are joined by single spaces.
    std::string oovPron(std::string_view word) const;

    // The names of the lower-cased word's letters (other characters dropped), each through
    // letterNameWithStress: "ˌ" for all but the last, "ˈ" for the last. No letters: empty.
    std::string spellLetters(std::string_view word) const;

    static std::string letterNameWithStress(std::string_view name, std::string_view mark);
    static std::string suffixS(std::string_view phonemes);
    static std::vector<std::string> camelParts(std::string_view word);

private:
    std::string letterName(std::string_view letter, std::string_view mark) const;

    const TarnTtsG2p& g2p_;
};

}  // namespace aurivox

#pragma once

#include <cstddef>
#include <filesystem>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "aurivox/shared/ResourceBundle.h"
#include "aurivox/tts/tarntts/g2p/TarnTtsG2pAux.h"
#include "aurivox/tts/tarntts/g2p/TarnTtsLexiconFile.h"
#include "aurivox/tts/tarntts/g2p/TarnTtsLexiconRow.h"
#include "aurivox/tts/tarntts/g2p/TarnTtsPhraseEntry.h"

namespace aurivox {

// The English grapheme-to-phoneme converter of the TarnTTS engine: text in, one line of IPA
// phonemes with the stress marks "ˈ" and "ˌ" out, for the engine's phoneme tokenizer. Its data
// are a pronunciation lexicon (TarnTtsLexiconFile) and an auxiliary file of phrases, homographs,
// word classes and letter names (TarnTtsG2pAux), both carried in the package's resource bundle.
//
// Immutable once made: one converter may serve any number of threads at once. Making one reads
// and inflates the lexicon on the caller's thread (a fraction of a second for the bundled one).
class TarnTtsG2p {
public:
    using Row = TarnTtsLexiconRow;
    using PhraseEntry = TarnTtsPhraseEntry;
    using Entries = TarnTtsLexiconFile::Entries;

    // The lexicon "tarntts_en_us_lexicon.tsv.zz" and the auxiliary file "tarntts_en_us_g2p_aux.json"
    // of the package's resource bundle. Either file missing there: TarnTtsError::tokenizerFailed
    // "bundled G2P resources missing"; otherwise as the constructor from two files.
    TarnTtsG2p();
    explicit TarnTtsG2p(const ResourceBundle& bundle);

    // The two files. Their read errors and the auxiliary file's JSON syntax error are thrown as
    // they are; TarnTtsError::tokenizerFailed "cannot decompress lexicon: <reason>", "lexicon is
    // not UTF-8" and "malformed G2P aux JSON". No partial converter is ever made.
    TarnTtsG2p(const std::filesystem::path& lexiconURL, const std::filesystem::path& auxURL);

    // The row of the word with every "’" (U+2019) read as "'": the row stored under that text,
    // else the row of its lower-cased form; null when there is neither. The row lives as long as
    // the converter.
    const Row* lookup(std::string_view word) const;

    const Entries& entries() const { return entries_; }
    const std::unordered_map<std::string, PhraseEntry>& phrases() const { return aux_.phrases; }
    std::size_t maxPhraseLength() const { return aux_.maxPhraseLength; }
    const std::unordered_map<std::string, std::unordered_map<std::string, std::string>>& homographs() const {
        return aux_.homographs;
    }
    const TarnTtsG2pAux::Words& verbf() const { return aux_.verbf; }
    const TarnTtsG2pAux::Words& verbsf() const { return aux_.verbsf; }
    const TarnTtsG2pAux::Words& nounf() const { return aux_.nounf; }
    const TarnTtsG2pAux::Words& pastf() const { return aux_.pastf; }
    const TarnTtsG2pAux::Words& verbextend() const { return aux_.verbextend; }
    const TarnTtsG2pAux::Words& pauseWords() const { return aux_.pauseWords; }
    const TarnTtsG2pAux::Words& allcapsWords() const { return aux_.allcapsWords; }
    const std::unordered_map<std::string, std::string>& letters() const { return aux_.letters; }

private:
    explicit TarnTtsG2p(const std::pair<std::filesystem::path, std::filesystem::path>& files);

    Entries entries_;
    TarnTtsG2pAux aux_;
};

}  // namespace aurivox

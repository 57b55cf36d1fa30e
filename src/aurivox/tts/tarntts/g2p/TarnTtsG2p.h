#pragma once

#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "aurivox/shared/ResourceBundle.h"
#include "aurivox/tts/tarntts/g2p/TarnTtsG2pAux.h"
#include "aurivox/tts/tarntts/g2p/TarnTtsG2pItem.h"
#include "aurivox/tts/tarntts/g2p/TarnTtsLexiconFile.h"
#include "aurivox/tts/tarntts/g2p/TarnTtsLexiconRow.h"
#include "aurivox/tts/tarntts/g2p/TarnTtsPhraseEntry.h"

namespace aurivox {

// The English grapheme-to-phoneme converter of the TarnTTS engine: text in, one line of IPA
// phonemes with the stress marks "ˈ" and "ˌ" out, for the engine's phoneme tokenizer. Its data
// are a pronunciation lexicon (TarnTtsLexiconFile) and an auxiliary file of phrases, homographs,
// word classes and letter names (TarnTtsG2pAux), both carried in the package's resource bundle.
//
// The work is done by three helpers over this converter's data: TarnTtsTextPhonemizer cuts the
// normalised text into clauses, TarnTtsClausePronouncer chooses each word's and phrase's form
// from its neighbours, and TarnTtsOovReader reads words the lexicon lacks from their parts or
// spells them. There is no letter-to-sound rule set: what cannot be reduced to lexicon entries
// is spelled.
//
// Immutable once made: one converter may serve any number of threads at once. Making one reads
// and inflates the lexicon on the caller's thread (a fraction of a second for the bundled one).
class TarnTtsG2p {
public:
    using Row = TarnTtsLexiconRow;
    using PhraseEntry = TarnTtsPhraseEntry;
    using Item = TarnTtsG2pItem;
    using Entries = TarnTtsLexiconFile::Entries;

    // A token of the normalised text; offsets in Unicode scalars, the end exclusive.
    struct RawToken {
        std::string text;
        std::size_t start = 0;
        std::size_t end = 0;

        bool operator==(const RawToken&) const = default;
    };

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

    // The phonemes of raw text: TarnTtsEnglishNormalizer::normalize, then phonemizeNormalized.
    // Never fails.
    std::string phonemize(std::string_view text) const;

    // The phonemes of normalised text: words and phrases separated by single spaces; ",", ";"
    // and ":" right after the word before them and followed by one space; ".", "!" and "?" right
    // after the word before them and followed by nothing, so the next clause's first word comes
    // right after them; no space at either end and never two in a row. A text without words or
    // punctuation gives the empty text.
    std::string phonemizeNormalized(std::string_view text) const;

    // The text's tokens: runs of ASCII letters and apostrophes (begun by a letter), runs of
    // decimal digits, and every other scalar but white space alone.
    static std::vector<RawToken> rawTokens(std::string_view text);

    // One pronunciation per unit of the clause (a phrase, a word, a compound or a literal), in
    // order; some may be empty. `items` is not empty; `breakBefore` holds one flag per item,
    // true where a quote or bracket stood before it.
    std::vector<std::string> phonemizeClause(const std::vector<Item>& items, bool clauseInitial,
                                             const std::vector<bool>& breakBefore) const;

    // The form of one word given its context tag ("verb", "noun", "past") and its neighbours: the
    // first phone of the next unit's pronunciation, whether a break follows, and whether a
    // primary stress follows in the clause.
    std::string selectWord(std::string_view word, const std::optional<std::string>& flag, bool atEnd, bool atStart,
                           const std::optional<std::string>& nextFirstPhone, bool nextIsBreak,
                           bool stressedAfter) const;
    // The same for a hyphenated compound's parts.
    std::string selectHyph(const std::vector<std::string>& parts, const std::optional<std::string>& flag, bool atEnd,
                           bool atStart, const std::optional<std::string>& nextFirstPhone, bool nextIsBreak,
                           bool stressedAfter) const;

    // The first character of the phonemes that is not a stress mark; none when there is none.
    static std::optional<std::string> firstPhone(std::string_view phonemes);

    // A word outside the lexicon: "-'s", "-s'" and "-s" endings on known stems, capitals spelled,
    // mixed-case words read piece by piece, anything else spelled. Never fails; may be empty.
    std::string oovPron(std::string_view word) const;
    // The names of the word's letters run together, every one with "ˌ" before its first vowel
    // but the last, which has "ˈ"; letters without a name give only their mark.
    std::string spellLetters(std::string_view word) const;
    // The letter name without its stress marks and with `mark` before its first vowel (in front
    // when it has none).
    static std::string letterNameWithStress(std::string_view name, std::string_view mark);
    // The phonemes with the "-s" ending their last phone calls for: "ɪz" after a sibilant, "s"
    // after another voiceless phone, "z" otherwise; an empty text stays empty.
    static std::string suffixS(std::string_view phonemes);
    // The word cut where its letter case changes: "eMail" into "e" and "Mail", "XMLParser" into
    // "XML" and "Parser"; a run of capitals stays together, a digit starts a piece.
    static std::vector<std::string> camelParts(std::string_view word);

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

/*
 * Holds the lexicon and auxiliary data and offers the conversion from text to phonemes as thin
 * calls into helper classes. The constructors narrow down to one that reads both files; after that
 * the data are only read. Raw text is normalised first and then handed to the text phonemiser,
 * while the word, clause and spelling calls go straight to the helper concerned. Helpers that need
 * the data are made for a single call with a reference to this converter, so it keeps no state
 * between calls.
 */
#include "aurivox/tts/tarntts/g2p/TarnTtsG2p.h"

#include <utility>

#include "aurivox/tts/tarntts/TarnTtsError.h"
#include "aurivox/tts/tarntts/g2p/TarnTtsClausePronouncer.h"
#include "aurivox/tts/tarntts/g2p/TarnTtsEnglishNormalizer.h"
#include "aurivox/tts/tarntts/g2p/TarnTtsG2pSymbols.h"
#include "aurivox/tts/tarntts/g2p/TarnTtsOovReader.h"
#include "aurivox/tts/tarntts/g2p/TarnTtsTextPhonemizer.h"
#include "platform/foundation/Text.h"

namespace aurivox {

namespace fs = std::filesystem;
using platform::foundation::Text;

namespace {

// The bundle's two files, or the error that neither may be missing.
std::pair<fs::path, fs::path> bundledFiles(const ResourceBundle& bundle) {
    // The name already carries ".tsv"; "zz" is passed as the extension, which gives
    // "tarntts_en_us_lexicon.tsv.zz".
    const auto lexicon = bundle.url("tarntts_en_us_lexicon.tsv", "zz");
    const auto aux = bundle.url("tarntts_en_us_g2p_aux", "json");
    if (!lexicon || !aux) throw TarnTtsError::tokenizerFailed("bundled G2P resources missing");
    return {*lexicon, *aux};
}

}  // namespace

TarnTtsG2p::TarnTtsG2p() : TarnTtsG2p(ResourceBundle::package()) {}

// Passing the pair through a private constructor lets one call of bundledFiles supply both paths.
TarnTtsG2p::TarnTtsG2p(const ResourceBundle& bundle) : TarnTtsG2p(bundledFiles(bundle)) {}

TarnTtsG2p::TarnTtsG2p(const std::pair<fs::path, fs::path>& files) : TarnTtsG2p(files.first, files.second) {}

// Members are initialised in the order they are declared, so the lexicon is read first. If it
// fails, the auxiliary file is not opened and the lexicon's error is the one the caller sees.
TarnTtsG2p::TarnTtsG2p(const fs::path& lexiconURL, const fs::path& auxURL)
    : entries_(TarnTtsLexiconFile::read(lexiconURL)), aux_(TarnTtsG2pAux::read(auxURL)) {}

// The spelling as given is tried first, so a capitalised entry wins over its lower-case twin when
// both are stored. The lower-cased key is only built after that first search fails. Both searches
// use the key with straight apostrophes.
const TarnTtsG2p::Row* TarnTtsG2p::lookup(std::string_view word) const {
    const std::string key = TarnTtsG2pSymbols::straightApostrophes(word);
    if (const auto found = entries_.find(key); found != entries_.end()) return &found->second;
    if (const auto found = entries_.find(Text::lowercased(key)); found != entries_.end()) return &found->second;
    return nullptr;
}

std::string TarnTtsG2p::phonemize(std::string_view text) const {
    return phonemizeNormalized(TarnTtsEnglishNormalizer::normalize(text));
}

// Expects text that is already normalised; digits and abbreviations are not expanded on this path.
std::string TarnTtsG2p::phonemizeNormalized(std::string_view text) const {
    return TarnTtsTextPhonemizer(*this).phonemize(text);
}

std::vector<TarnTtsG2p::RawToken> TarnTtsG2p::rawTokens(std::string_view text) {
    return TarnTtsTextPhonemizer::rawTokens(text);
}

std::vector<std::string> TarnTtsG2p::phonemizeClause(const std::vector<Item>& items, bool clauseInitial,
                                                     const std::vector<bool>& breakBefore) const {
    return TarnTtsClausePronouncer(*this).phonemizeClause(items, clauseInitial, breakBefore);
}

// The braces fill the context by position, so their order must match its fields. Swapping two of
// the flags would still compile and quietly change the chosen form. Of the helper's result only
// the phonemes are passed on.
std::string TarnTtsG2p::selectWord(std::string_view word, const std::optional<std::string>& flag, bool atEnd,
                                   bool atStart, const std::optional<std::string>& nextFirstPhone, bool nextIsBreak,
                                   bool stressedAfter) const {
    return TarnTtsClausePronouncer(*this)
        .selectWord(word, flag, {atEnd, atStart, nextFirstPhone, nextIsBreak, stressedAfter})
        .phonemes;
}

std::string TarnTtsG2p::selectHyph(const std::vector<std::string>& parts, const std::optional<std::string>& flag,
                                   bool atEnd, bool atStart, const std::optional<std::string>& nextFirstPhone,
                                   bool nextIsBreak, bool stressedAfter) const {
    return TarnTtsClausePronouncer(*this).selectHyph(parts, flag,
                                                     {atEnd, atStart, nextFirstPhone, nextIsBreak, stressedAfter});
}

std::optional<std::string> TarnTtsG2p::firstPhone(std::string_view phonemes) {
    return TarnTtsClausePronouncer::firstPhone(phonemes);
}

// Needs the converter because the parts of an unknown word are looked up in its lexicon; the
// static calls below depend on their arguments alone.
std::string TarnTtsG2p::oovPron(std::string_view word) const { return TarnTtsOovReader(*this).oovPron(word); }

std::string TarnTtsG2p::spellLetters(std::string_view word) const { return TarnTtsOovReader(*this).spellLetters(word); }

std::string TarnTtsG2p::letterNameWithStress(std::string_view name, std::string_view mark) {
    return TarnTtsOovReader::letterNameWithStress(name, mark);
}

std::string TarnTtsG2p::suffixS(std::string_view phonemes) { return TarnTtsOovReader::suffixS(phonemes); }

std::vector<std::string> TarnTtsG2p::camelParts(std::string_view word) { return TarnTtsOovReader::camelParts(word); }

}  // namespace aurivox

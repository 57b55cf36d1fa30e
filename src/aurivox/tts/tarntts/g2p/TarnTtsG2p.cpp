#include "aurivox/tts/tarntts/g2p/TarnTtsG2p.h"

#include <utility>

#include "aurivox/tts/tarntts/TarnTtsError.h"
#include "aurivox/tts/tarntts/g2p/TarnTtsG2pSymbols.h"
#include "platform/foundation/Text.h"

namespace aurivox {

namespace fs = std::filesystem;
using platform::foundation::Text;

namespace {

// The bundle's two files, or the error that neither may be missing.
std::pair<fs::path, fs::path> bundledFiles(const ResourceBundle& bundle) {
    const auto lexicon = bundle.url("tarntts_en_us_lexicon.tsv", "zz");
    const auto aux = bundle.url("tarntts_en_us_g2p_aux", "json");
    if (!lexicon || !aux) throw TarnTtsError::tokenizerFailed("bundled G2P resources missing");
    return {*lexicon, *aux};
}

}  // namespace

TarnTtsG2p::TarnTtsG2p() : TarnTtsG2p(ResourceBundle::package()) {}

TarnTtsG2p::TarnTtsG2p(const ResourceBundle& bundle) : TarnTtsG2p(bundledFiles(bundle)) {}

TarnTtsG2p::TarnTtsG2p(const std::pair<fs::path, fs::path>& files) : TarnTtsG2p(files.first, files.second) {}

TarnTtsG2p::TarnTtsG2p(const fs::path& lexiconURL, const fs::path& auxURL)
    : entries_(TarnTtsLexiconFile::read(lexiconURL)), aux_(TarnTtsG2pAux::read(auxURL)) {}

const TarnTtsG2p::Row* TarnTtsG2p::lookup(std::string_view word) const {
    const std::string key = TarnTtsG2pSymbols::straightApostrophes(word);
    if (const auto found = entries_.find(key); found != entries_.end()) return &found->second;
    if (const auto found = entries_.find(Text::lowercased(key)); found != entries_.end()) return &found->second;
    return nullptr;
}

}  // namespace aurivox

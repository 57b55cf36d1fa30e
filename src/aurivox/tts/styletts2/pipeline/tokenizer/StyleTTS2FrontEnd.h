#pragma once

#include <filesystem>
#include <set>
#include <stop_token>
#include <string>

#include "aurivox/tts/g2p/G2PModel.h"
#include "aurivox/tts/shared/LexiconAssetCache.h"

namespace aurivox {

// The preparation of the English front end that the StyleTTS 2 and Plivet managers share:
// the G2P files and the lexicon on disk, the G2P model loaded, the lexicon read and filtered
// to an engine's symbols. Each manager keeps its own log lines and its own fallback.
class StyleTTS2FrontEnd {
public:
    // Fetches the G2P files into the synthesis cache's models folder (where the shared G2P model
    // reads them, whatever folder the engine's own models live in) and the lexicon cache, then
    // loads `g2p`. Returns the lexicon's folder. The downloader's and G2PModel's errors pass on.
    static std::filesystem::path prepareAssets(G2PModel& g2p, std::stop_token stop = {});

    // The lexicon in `folder` with only the tokens in `allowedTokens` (a fresh cache each time).
    // LexiconAssetCache's errors pass on.
    static LexiconAssetCache::Lexicons loadLexicon(const std::filesystem::path& folder,
                                                   const std::set<std::string>& allowedTokens);
};

}  // namespace aurivox

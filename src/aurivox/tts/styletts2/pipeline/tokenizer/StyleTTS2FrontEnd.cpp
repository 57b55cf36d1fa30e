/*
 * Brings the English front end's files to disk, loads the G2P model, and separately reads the
 * lexicon from the folder which that preparation hands back.
 */
#include "aurivox/tts/styletts2/pipeline/tokenizer/StyleTTS2FrontEnd.h"

#include <optional>

#include "aurivox/tts/styletts2/assets/StyleTTS2ResourceDownloader.h"

namespace aurivox {

std::filesystem::path StyleTTS2FrontEnd::prepareAssets(G2PModel& g2p, std::stop_token stop) {
    StyleTTS2ResourceDownloader::ensureG2PAssets(std::nullopt, {}, stop);
    auto folder = StyleTTS2ResourceDownloader::ensureLexiconCache(stop);
    // Runs after the downloads, because the model reads the files they put on disk.
    g2p.ensureModelsAvailable();
    return folder;
}

LexiconAssetCache::Lexicons StyleTTS2FrontEnd::loadLexicon(const std::filesystem::path& folder,
                                                           const std::set<std::string>& allowedTokens) {
    LexiconAssetCache cache;
    cache.ensureLoaded(folder, allowedTokens);
    return cache.lexicons();
}

}  // namespace aurivox

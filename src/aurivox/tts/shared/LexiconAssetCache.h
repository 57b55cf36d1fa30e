#pragma once

#include <filesystem>
#include <mutex>
#include <set>
#include <string>
#include <unordered_map>
#include <vector>

#include "aurivox/shared/AppLogger.h"

namespace aurivox {

// The English pronunciation lexicon ("us_lexicon_cache.json"), read once and filtered to the
// phoneme tokens the engine can speak. Thread-safe: one lock guards the maps, and a load holds
// it from start to end (it waits on nothing but the file).
class LexiconAssetCache {
public:
    using WordMap = std::unordered_map<std::string, std::vector<std::string>>;

    struct Lexicons {
        WordMap word;           // by the word's lower-case form
        WordMap caseSensitive;  // by its exact spelling; also single letters for spelling
    };

    static constexpr const char* fileName = "us_lexicon_cache.json";

    LexiconAssetCache() = default;

    // Reads the file in `kokoroDirectory` unless a load already succeeded with a non-empty
    // case-sensitive map. Every token list keeps only the tokens in `allowedTokens` (each word
    // stays, even with nothing left). Throws TTSError::processingFailed: for a missing file and
    // for an empty lower-case map after filtering (state unchanged), and for a read or decode
    // failure (the cache is emptied).
    void ensureLoaded(const std::filesystem::path& kokoroDirectory, const std::set<std::string>& allowedTokens);

    // Copies of the maps as they stand; empty before a successful load.
    Lexicons lexicons() const;
    bool isLoaded() const;

private:
    static const AppLogger& logger();

    mutable std::mutex mutex_;
    WordMap wordToPhonemes_;
    WordMap caseSensitiveWordToPhonemes_;
    bool isLoaded_ = false;
};

}  // namespace aurivox

/*
 * Reads the lexicon file, filters its tokens and keeps the result in two maps behind one mutex.
 * ensureLoaded works on local maps and moves them into the members only after parsing, filtering
 * and the emptiness check have passed. Once a load has filled the case-sensitive map, later calls
 * return at once, even with another folder or token set, so the first such load decides the
 * filter. Readers get copies through lexicons() and need no lock of their own.
 */
#include "aurivox/tts/shared/LexiconAssetCache.h"

#include <system_error>

#include "aurivox/shared/LogCategory.h"
#include "aurivox/tts/shared/TTSError.h"
#include "platform/foundation/FileIO.h"
#include "platform/foundation/Json.h"

namespace aurivox {

namespace fs = std::filesystem;
using platform::foundation::Json;

namespace {

// One member as a map of string arrays; anything else is a decode failure.
LexiconAssetCache::WordMap decodeMember(const Json& top, const char* member) {
    // The runtime errors thrown here are caught in ensureLoaded and become the tail of its
    // TTSError. They name the member and the word, as in "'lower.cat' is not an array".
    const auto found = top.find(member);
    if (found == top.end()) throw std::runtime_error(std::string("key '") + member + "' not found");
    if (!found->is_object()) throw std::runtime_error(std::string("'") + member + "' is not an object");
    LexiconAssetCache::WordMap map;
    map.reserve(found->size());
    for (const auto& [word, tokens] : found->items()) {
        if (!tokens.is_array()) throw std::runtime_error("'" + std::string(member) + "." + word + "' is not an array");
        std::vector<std::string> list;
        list.reserve(tokens.size());
        for (const auto& token : tokens) {
            if (!token.is_string()) {
                throw std::runtime_error("'" + std::string(member) + "." + word + "' holds a value that is no string");
            }
            list.push_back(token.get<std::string>());
        }
        map.emplace(word, std::move(list));
    }
    return map;
}

void keepAllowed(LexiconAssetCache::WordMap& map, const std::set<std::string>& allowed) {
    for (auto& [word, tokens] : map) {
        // Tokens go, words stay: with a and b allowed, {a, x} becomes {a} and {x} becomes an empty
        // list. Code that looks a word up must therefore expect an entry without tokens.
        std::erase_if(tokens, [&](const std::string& token) { return !allowed.contains(token); });
    }
}

}  // namespace

const AppLogger& LexiconAssetCache::logger() {
    static const AppLogger instance(LogCategory::lexiconAssetCache);
    return instance;
}

void LexiconAssetCache::ensureLoaded(const fs::path& kokoroDirectory, const std::set<std::string>& allowedTokens) {
    std::lock_guard lock(mutex_);
    // An empty case-sensitive map counts as not loaded, so every call reads the file again until a
    // load fills it.
    if (isLoaded_ && !caseSensitiveWordToPhonemes_.empty()) return;

    const fs::path file = kokoroDirectory / fileName;
    std::error_code error;
    if (!fs::exists(file, error)) {
        throw TTSError::processingFailed("Missing lexicon cache (expected us_lexicon_cache.json)");
    }

    WordMap lower;
    WordMap caseSensitive;
    try {
        const Json top = platform::foundation::JsonText::parse(platform::foundation::FileIO::read(file));
        if (!top.is_object()) throw std::runtime_error("the top level is not an object");
        lower = decodeMember(top, "lower");
        caseSensitive = decodeMember(top, "caseSensitive");
    } catch (const std::exception& failure) {
        // An earlier load can still be in the members when its case-sensitive map was empty. Both
        // maps and the flag are reset together, so that isLoaded() does not report data that is
        // gone.
        wordToPhonemes_.clear();
        caseSensitiveWordToPhonemes_.clear();
        isLoaded_ = false;
        throw TTSError::processingFailed(std::string("Failed to load lexicon cache: ") + failure.what());
    }

    keepAllowed(lower, allowedTokens);
    keepAllowed(caseSensitive, allowedTokens);
    // Thrown outside the try block and before the members change, so unlike a decode failure it
    // leaves an earlier load in place.
    if (lower.empty()) throw TTSError::processingFailed("us_lexicon_cache.json had no entries within the allowed token set");

    // All three members change under the one lock, so a reader cannot get a new map beside an old
    // one.
    wordToPhonemes_ = std::move(lower);
    caseSensitiveWordToPhonemes_ = std::move(caseSensitive);
    isLoaded_ = true;
    logger().info("Loaded lexicon cache: " + std::to_string(wordToPhonemes_.size()) + " entries");
}

// Copies both maps in full while holding the lock, so the pair comes from one load and a later
// reload does not alter it. The cost grows with the lexicon, which makes it better to keep the
// result than to ask per word.
LexiconAssetCache::Lexicons LexiconAssetCache::lexicons() const {
    std::lock_guard lock(mutex_);
    return {wordToPhonemes_, caseSensitiveWordToPhonemes_};
}

// Can be true while the case-sensitive map is empty; ensureLoaded would then read the file again.
bool LexiconAssetCache::isLoaded() const {
    std::lock_guard lock(mutex_);
    return isLoaded_;
}

}  // namespace aurivox

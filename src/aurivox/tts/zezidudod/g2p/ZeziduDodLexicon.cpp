/*
 * Reads a lexicon-cache JSON file into plain lookup tables. load() checks the shape of each
 * section, uses joined() to flatten the token arrays of the two word maps, and collects the
 * aspirated-h words in a set. Inner checks throw plain runtime errors, which load() turns into the
 * engine's own error type at a single place. empty() offers a shared lexicon without entries.
 */
#include "aurivox/tts/zezidudod/g2p/ZeziduDodLexicon.h"

#include <stdexcept>

#include "aurivox/tts/zezidudod/ZeziduDodError.h"
#include "platform/foundation/FileIO.h"
#include "platform/foundation/Json.h"

namespace aurivox {

namespace fs = std::filesystem;
using platform::foundation::Json;

namespace {

// Concatenates a word's tokens without a separator, so ["b", "o"] becomes "bo"; an empty array
// keeps the word with an empty string. One malformed entry rejects the whole section, and the
// message names section and word.
std::unordered_map<std::string, std::string> joined(const Json& member, const std::string& name) {
    if (!member.is_object()) throw std::runtime_error("'" + name + "' is not an object");
    std::unordered_map<std::string, std::string> map;
    map.reserve(member.size());
    for (const auto& [word, tokens] : member.items()) {
        if (!tokens.is_array()) throw std::runtime_error("'" + name + "." + word + "' is not an array");
        std::string phonemes;
        for (const auto& token : tokens) {
            if (!token.is_string()) throw std::runtime_error("'" + name + "." + word + "' holds a value that is no string");
            phonemes += token.get<std::string>();
        }
        map.emplace(word, std::move(phonemes));
    }
    return map;
}

}  // namespace

ZeziduDodLexicon ZeziduDodLexicon::load(const fs::path& location) {
    try {
        const Json top = platform::foundation::JsonText::parse(platform::foundation::FileIO::read(location));
        if (!top.is_object()) throw std::runtime_error("the top level is not an object");
        const auto lower = top.find("lower");
        if (lower == top.end()) throw std::runtime_error("key 'lower' not found");
        // Filled locally and returned only at the end, so a failure in a later section discards
        // everything and no half-read lexicon reaches the caller.
        ZeziduDodLexicon lexicon;
        lexicon.lower = joined(*lower, "lower");
        if (const auto cased = top.find("caseSensitive"); cased != top.end()) {
            lexicon.caseSensitive = joined(*cased, "caseSensitive");
        }
        if (const auto aspire = top.find("hAspire"); aspire != top.end()) {
            if (!aspire->is_array()) throw std::runtime_error("'hAspire' is not an array");
            for (const auto& word : *aspire) {
                if (!word.is_string()) throw std::runtime_error("'hAspire' holds a value that is no string");
                lexicon.hAspireWords.insert(word.get<std::string>());
            }
        }
        return lexicon;
    } catch (const std::exception& failure) {
        // Wraps read, parse and shape failures alike; the message carries the file name without
        // its folder and keeps the inner reason.
        throw ZeziduDodError::inputProcessingFailed("Failed to load lexicon cache " + location.filename().string() +
                                                    ": " + failure.what());
    }
}

const ZeziduDodLexicon& ZeziduDodLexicon::empty() {
    // Built on the first call, which the language makes thread-safe, and alive until program exit,
    // so callers may keep the reference.
    static const ZeziduDodLexicon instance;
    return instance;
}

}  // namespace aurivox

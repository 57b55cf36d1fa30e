/*
 * Reads the auxiliary JSON file into lookup tables for the converter. The four required members
 * are checked before anything is built, then phrases, homographs, word sets and letters are filled
 * in turn. Most shape faults end the whole parse with the same error, while the forms and flags
 * inside a phrase are read leniently and merely count as absent. The result is returned only when
 * complete, so a caller never receives half-filled tables.
 */
#include "aurivox/tts/tarntts/g2p/TarnTtsG2pAux.h"

#include <algorithm>
#include <optional>
#include <utility>
#include <vector>

#include "aurivox/tts/tarntts/TarnTtsError.h"
#include "platform/foundation/FileIO.h"
#include "platform/foundation/Json.h"
#include "platform/foundation/JsonRead.h"

namespace aurivox {

namespace {

using platform::foundation::Json;
using platform::foundation::JsonRead;

// Only makes the error; the caller throws it.
TarnTtsError malformed() { return TarnTtsError::tokenizerFailed("malformed G2P aux JSON"); }

// The reference points into `object`, so the parsed document must outlive its use; parse keeps
// `root` until it returns.
const Json& member(const Json& object, std::string_view key) {
    const Json* found = JsonRead::find(object, key);
    if (!found || !found->is_object()) throw malformed();
    return *found;
}

// Strict, unlike the phrase forms: one value that is not a string rejects the file.
std::unordered_map<std::string, std::string> strings(const Json& object) {
    if (!object.is_object()) throw malformed();
    std::unordered_map<std::string, std::string> map;
    for (const auto& [key, value] : object.items()) {
        if (!value.is_string()) throw malformed();
        map.emplace(key, value.get<std::string>());
    }
    return map;
}

// Empty pieces are skipped, so repeated, leading or trailing spaces add no words, and an empty
// text gives an empty list. For "of the" the cuts are 0 to 2 and 3 to 6, and the start then moves
// to 7 and ends the loop.
std::vector<std::string> spaceSeparated(const std::string& text) {
    std::vector<std::string> words;
    std::size_t start = 0;
    while (start <= text.size()) {
        std::size_t end = text.find(' ', start);
        if (end == std::string::npos) end = text.size();
        if (end > start) words.push_back(text.substr(start, end - start));
        start = end + 1;
    }
    return words;
}

TarnTtsPhraseEntry phrase(const std::string& key, const Json& forms) {
    if (!forms.is_object()) throw malformed();
    const auto form = [&](std::string_view name) { return JsonRead::lenient<std::string>(forms, name); };
    // Filled by position, so the order must follow the fields of TarnTtsPhraseEntry; the false is
    // atEndOnly until the flags are read.
    TarnTtsPhraseEntry entry{form("mid"), form("midcap"), form("final"), form("vowel"), form("start"),
                             form("startcap"), form("r"), false, spaceSeparated(key)};
    // Flags count only as a list of texts.
    const auto flags = JsonRead::lenient<std::vector<std::string>>(forms, "flags");
    if (flags) {
        for (const auto& flag : *flags) entry.atEndOnly = entry.atEndOnly || flag == "$atend";
    }
    return entry;
}

}  // namespace

TarnTtsG2pAux TarnTtsG2pAux::read(const std::filesystem::path& file) {
    return parse(platform::foundation::FileIO::read(file));
}

TarnTtsG2pAux TarnTtsG2pAux::parse(std::string_view json) {
    const Json root = platform::foundation::JsonText::parse(json);
    if (!root.is_object()) throw malformed();
    const Json& phrases = member(root, "phrases");
    const Json& homographs = member(root, "homographs");
    const Json& flagSets = member(root, "flag_sets");
    const Json& letters = member(root, "letters");

    TarnTtsG2pAux aux;
    for (const auto& [key, forms] : phrases.items()) {
        auto entry = phrase(key, forms);
        // Must come before the next line, which moves the entry away.
        aux.maxPhraseLength = std::max(aux.maxPhraseLength, entry.flagWords.size());
        aux.phrases.emplace(key, std::move(entry));
    }
    for (const auto& [word, readings] : homographs.items()) aux.homographs.emplace(word, strings(readings));

    std::unordered_map<std::string, Words> sets;
    for (const auto& [name, list] : flagSets.items()) {
        const auto words = JsonRead::as<std::vector<std::string>>(list);
        // Applies to every listed set, including names that are not picked out below.
        if (!list.is_array() || !words) throw malformed();
        sets.emplace(name, Words(words->begin(), words->end()));
    }
    // Gives a copy, so merging or erasing below does not alter `sets`.
    const auto set = [&](const std::string& name) {
        const auto found = sets.find(name);
        return found == sets.end() ? Words{} : found->second;
    };
    aux.verbf = set("verbf");
    aux.verbsf = set("verbsf");
    aux.nounf = set("nounf");
    aux.pastf = set("pastf");
    aux.verbextend = set("verbextend");
    aux.pauseWords = set("pause");
    // A word found in both sets is kept once.
    aux.pauseWords.merge(set("brk"));
    aux.allcapsWords = set("allcaps");
    // Has to follow the assignment above. Words of "abbrev" that are not in "allcaps" have no
    // effect.
    for (const auto& word : set("abbrev")) aux.allcapsWords.erase(word);
    aux.letters = strings(letters);
    return aux;
}

}  // namespace aurivox

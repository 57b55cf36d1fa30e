#pragma once

#include <filesystem>
#include <string>
#include <unordered_map>
#include <unordered_set>

namespace aurivox {

// A French or Spanish pronunciation lexicon read from its lexicon-cache file: each word's
// tokens joined into one phoneme string, and the French words with an aspirated h. Immutable.
struct ZeziduDodLexicon {
    std::unordered_map<std::string, std::string> lower;
    std::unordered_map<std::string, std::string> caseSensitive;
    std::unordered_set<std::string> hAspireWords;

    // "lower" is required; "caseSensitive" and "hAspire" may be absent. Any read or decode
    // failure (a missing file included) is ZeziduDodError::inputProcessingFailed naming the file.
    static ZeziduDodLexicon load(const std::filesystem::path& location);

    static const ZeziduDodLexicon& empty();
};

}  // namespace aurivox

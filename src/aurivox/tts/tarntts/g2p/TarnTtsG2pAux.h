#pragma once

#include <cstddef>
#include <filesystem>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>

#include "aurivox/tts/tarntts/g2p/TarnTtsPhraseEntry.h"

namespace aurivox {

// The TarnTTS auxiliary file: a UTF-8 JSON object with four required members.
// - "phrases": phrase (lower case, words separated by single spaces) to an object of optional
//   string forms "mid", "midcap", "final", "vowel", "start", "startcap", "r" and an optional
//   string array "flags", of which only "$atend" counts; a form that is not a string is absent.
// - "homographs": word to context tag ("verb", "noun", "past") to phonemes.
// - "flag_sets": name to a list of lower-case words; "verbf", "verbsf", "nounf", "pastf",
//   "verbextend", "pause", "brk", "allcaps" and "abbrev" are read, a missing one is empty.
// - "letters": lower-case letter to the phonemes of its name.
struct TarnTtsG2pAux {
    using Words = std::unordered_set<std::string>;

    std::unordered_map<std::string, TarnTtsPhraseEntry> phrases;
    // The most words of any phrase key; at least 1.
    std::size_t maxPhraseLength = 1;
    std::unordered_map<std::string, std::unordered_map<std::string, std::string>> homographs;
    Words verbf;
    Words verbsf;
    Words nounf;
    Words pastf;
    Words verbextend;
    // "pause" and "brk" together.
    Words pauseWords;
    // "allcaps" without the words of "abbrev".
    Words allcapsWords;
    std::unordered_map<std::string, std::string> letters;

    // The file's content. Its read error and a JSON syntax error are thrown as they are
    // (platform::foundation::FileError, JsonError); a top level that is no object, or a required
    // member missing or of another shape, is TarnTtsError::tokenizerFailed "malformed G2P aux
    // JSON".
    static TarnTtsG2pAux read(const std::filesystem::path& file);
    static TarnTtsG2pAux parse(std::string_view json);
};

}  // namespace aurivox

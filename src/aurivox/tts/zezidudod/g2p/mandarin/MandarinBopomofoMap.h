#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>

namespace aurivox {

// Writes a pinyin syllable (toneless letters, ü written v) as the bopomofo of the Kokoro
// Mandarin vocabulary: initial, final (compound finals are single CJK symbols of that
// vocabulary), the erhua mark and the tone digit. Also holds the punctuation the Mandarin
// pipeline passes through. Safe on any thread.
class MandarinBopomofoMap {
public:
    MandarinBopomofoMap() = delete;

    // The bopomofo of one syllable, or nothing when it has none (an empty syllable, or a final
    // the vocabulary does not know, such as ng, hm or yo). A tone outside 1-5 writes no digit.
    static std::optional<std::string> encode(std::string_view syllable, int tone, bool erhua);

    // Pinyin initial -> bopomofo (21 entries) and pinyin final -> symbol (38 entries). The
    // references stay valid for the process's life.
    static const std::unordered_map<std::string, std::string>& initialMap();
    static const std::unordered_map<std::string, std::string>& finalMap();

    // The punctuation characters (UTF-8, one character each) the pipeline passes through. A
    // reader takes one snapshot; a replacement is seen by readers that come after it.
    static std::shared_ptr<const std::unordered_set<std::string>> allowedPunctuation();
    static void setAllowedPunctuation(std::unordered_set<std::string> characters);
};

}  // namespace aurivox

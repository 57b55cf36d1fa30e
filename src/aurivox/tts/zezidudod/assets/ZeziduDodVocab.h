#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace aurivox {

// Kokoro's vocabulary (vocab.json): phoneme symbols to the token ids of the first stage.
// Immutable once loaded; any thread may read it.
class ZeziduDodVocab {
public:
    using Map = std::unordered_map<std::string, std::int32_t>;

    explicit ZeziduDodVocab(Map map) : map_(std::move(map)) {}

    // Reads vocab.json: a top-level object whose members with a one-character key (one grapheme
    // cluster) and an integral numeric value that fits 32 bits become entries; every other member
    // is ignored. Throws ZeziduDodError::vocabMissing when no file is there, vocabParseFailed when
    // the top level is no object, and passes read (FileError) and parse (JsonError) failures on.
    static ZeziduDodVocab load(const std::filesystem::path& location);

    // 0, the ids of the string's known symbols in order (looked up one scalar at a time, unknown
    // ones dropped), 0. Throws ZeziduDodError::phonemeSequenceTooLong when the string has more
    // than 510 scalars, counted before anything is dropped.
    std::vector<std::int32_t> encode(std::string_view phonemes) const;

    // The string's number of Unicode scalars: the count encode() limits and by which the
    // voice-pack row is chosen.
    static std::size_t phonemeLength(std::string_view phonemes);

    const Map& map() const { return map_; }

private:
    Map map_;
};

}  // namespace aurivox

#pragma once

#include <string>
#include <utility>
#include <vector>

namespace aurivox {

// One item of a TarnTTS clause: a word, a hyphenated compound (its parts without the hyphens) or
// phonemes inserted as they are (the spoken form of a glued "." or "!").
struct TarnTtsG2pItem {
    enum class Kind { word, hyph, literal };

    static TarnTtsG2pItem word(std::string text) { return {Kind::word, std::move(text), {}}; }
    static TarnTtsG2pItem hyph(std::vector<std::string> parts) { return {Kind::hyph, {}, std::move(parts)}; }
    static TarnTtsG2pItem literal(std::string phonemes) { return {Kind::literal, std::move(phonemes), {}}; }

    Kind kind = Kind::word;
    // The word's text, or the literal's phonemes.
    std::string text;
    // The compound's parts.
    std::vector<std::string> parts;

    bool operator==(const TarnTtsG2pItem&) const = default;
};

}  // namespace aurivox

#pragma once

#include <optional>
#include <string>
#include <vector>

namespace aurivox {

// What SenseVoice heard: the text without its tags, the language picked from the tags, and
// the inner texts of every tag piece ("<|en|>" gives "en") in order of appearance.
struct SenseVoiceTranscription {
    std::string text;
    std::optional<std::string> language;
    std::vector<std::string> tags;

    bool operator==(const SenseVoiceTranscription&) const = default;
};

}  // namespace aurivox

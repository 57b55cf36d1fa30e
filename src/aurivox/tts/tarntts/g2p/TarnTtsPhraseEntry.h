#pragma once

#include <optional>
#include <string>
#include <vector>

namespace aurivox {

// A multi-word entry of the TarnTTS auxiliary file: the phrase's pronunciations as a whole, each
// optional. The "cap" forms serve a phrase whose first word begins with a capital letter.
struct TarnTtsPhraseEntry {
    std::optional<std::string> mid{};
    std::optional<std::string> midcap{};
    std::optional<std::string> final{};
    std::optional<std::string> vowel{};
    std::optional<std::string> start{};
    std::optional<std::string> startcap{};
    // The next word begins with "ɹ".
    std::optional<std::string> rvar{};
    // The flag "$atend": the start forms count only when the phrase also ends the clause.
    bool atEndOnly = false;
    // The words of the phrase key; kept with the entry, not read by the converter.
    std::vector<std::string> flagWords{};

    bool operator==(const TarnTtsPhraseEntry&) const = default;
};

}  // namespace aurivox

#pragma once

#include <optional>
#include <string>

namespace aurivox {

// Decoded token ids: their text, and the language the first language tag among them named.
struct NemotronMultilingualDecoded {
    std::string text;
    std::optional<std::string> detectedLanguage;

    bool operator==(const NemotronMultilingualDecoded&) const = default;
};

}  // namespace aurivox

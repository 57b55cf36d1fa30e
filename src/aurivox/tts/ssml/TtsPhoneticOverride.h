#pragma once

#include <string>
#include <vector>

namespace aurivox {

// A pronunciation given by an SSML phoneme element, for the word it wrapped.
struct TtsPhoneticOverride {
    int wordIndex = 0;                      // the word's position among the processed text's words, from 0
    std::vector<std::string> tokens;        // the phoneme string split into tokens
    std::vector<std::string> scalarTokens;  // the phoneme string split into single Unicode scalars
    std::string raw;                        // the ph attribute exactly as written
    std::string word;                       // the element's content, blanks and tabs trimmed

    bool operator==(const TtsPhoneticOverride&) const = default;
};

}  // namespace aurivox

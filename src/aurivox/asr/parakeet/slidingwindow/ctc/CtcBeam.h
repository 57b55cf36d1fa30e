#pragma once

#include <cmath>
#include <limits>
#include <optional>
#include <string>
#include <vector>

namespace aurivox {

// log(exp(a) + exp(b)) in single precision, exact at negative infinity on either side.
float logAddExp(float a, float b);

// One prefix hypothesis of the CTC beam search: the collapsed token sequence, the
// log-probabilities of its alignments ending in a blank and in its last token, the word
// scores added so far and the word being spelled. A plain value.
struct CtcBeam {
    std::vector<int> prefix;
    float pBlank = 0.0f;
    float pNonBlank = -std::numeric_limits<float>::infinity();
    float lmScore = 0.0f;
    // The pieces of the word in progress, without its leading mark (empty without a model).
    std::vector<std::string> wordPieces;
    // The last completed word: the history of the bigram model (none without a model).
    std::optional<std::string> prevWord;

    float totalAcoustic() const { return logAddExp(pBlank, pNonBlank); }
    float total() const { return totalAcoustic() + lmScore; }
    std::optional<int> lastToken() const {
        if (prefix.empty()) return std::nullopt;
        return prefix.back();
    }
};

}  // namespace aurivox

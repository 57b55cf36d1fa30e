#pragma once

#include <vector>

namespace aurivox {

// Continuous integrate-and-fire: turns weighted encoder frames into one embedding per
// output token. A pure function; any number may run at once.
struct ParaformerCif {
    ParaformerCif() = delete;

    struct Result {
        std::vector<std::vector<float>> embeddings;  // one per token, each as wide as the first row
        std::vector<int> fireFrames;                 // the frame at which each token fired (T for the tail)
    };

    // Integrates rows 0 ..< T (T = encRows.size()) weighted by alphas[t], in single precision:
    // a token fires when the running weight reaches 1.0, taking only the share of the firing
    // frame that completes it; the rest of that frame starts the next token. After the last
    // frame 0.45 is added, and a pending token whose weight then reaches 1.0 fires at T.
    // Rows are integrated over the first row's width (512 when there are no rows); a shorter
    // row, or fewer weights than rows, is std::invalid_argument.
    static Result integrateAndFireWithFireFrames(const std::vector<std::vector<float>>& encRows,
                                                 const std::vector<float>& alphas);
};

}  // namespace aurivox

#pragma once

#include <vector>

namespace aurivox {

// Settings of the token-and-duration transducer decoder. A plain copyable value; a
// default-made one equals defaultConfig().
struct TdtConfig {
    bool includeTokenDuration = true;
    int maxSymbolsPerStep = 10;
    std::vector<int> durationBins{0, 1, 2, 3, 4};
    int blankId = 8192;
    int boundarySearchFrames = 20;
    int maxTokensPerChunk = 150;
    int consecutiveBlankLimit = 5;

    // The decoder's default settings, made once on first use.
    static const TdtConfig& defaultConfig();

    bool operator==(const TdtConfig&) const = default;
};

}  // namespace aurivox

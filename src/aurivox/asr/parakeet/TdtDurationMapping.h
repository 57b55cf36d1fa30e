#pragma once

#include <vector>

namespace aurivox {

// The duration-bin lookup of the token-and-duration decoder.
struct TdtDurationMapping {
    // The frames of bin `bin`; ASRError::processingFailed "Duration bin index out of range: <bin>"
    // outside the table.
    static int mapDurationBin(int bin, const std::vector<int>& durationBins);
};

}  // namespace aurivox

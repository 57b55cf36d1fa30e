/*
 * Turns a duration bin into its frame count by a checked lookup: with five bins, 0 to 4 return an
 * entry and 5 throws.
 */
#include "aurivox/asr/parakeet/TdtDurationMapping.h"

#include <string>

#include "aurivox/shared/ASRError.h"

namespace aurivox {

int TdtDurationMapping::mapDurationBin(int bin, const std::vector<int>& durationBins) {
    if (bin < 0 || static_cast<std::size_t>(bin) >= durationBins.size())
        throw ASRError::processingFailed("Duration bin index out of range: " + std::to_string(bin));
    return durationBins[static_cast<std::size_t>(bin)];
}

}  // namespace aurivox

/*
 * Ties each chunk length in milliseconds to its model-hub entry and folder name, and finds the
 * case for a plain number.
 */
#include "aurivox/asr/parakeet/streaming/nemotron/NemotronChunkSize.h"

namespace aurivox {

std::optional<NemotronChunkSize> NemotronChunkSize::fromRawValue(int milliseconds) {
    for (const Case value : allCases)
        if (value == milliseconds) return NemotronChunkSize(value);
    return std::nullopt;
}

Repo NemotronChunkSize::repo() const {
    switch (value_) {
        case ms2240: return Repo::nemotronStreaming2240;
        case ms1120: return Repo::nemotronStreaming1120;
        // Leaves the switch for the final return, which gives every path a value.
        case ms560: break;
    }
    return Repo::nemotronStreaming560;
}

std::string NemotronChunkSize::subdirectory() const { return "nemotron_coreml_" + std::to_string(rawValue()) + "ms"; }

}  // namespace aurivox

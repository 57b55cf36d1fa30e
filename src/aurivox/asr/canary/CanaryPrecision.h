#pragma once

namespace aurivox {

// Weight precision of the Canary recognizer; chooses its encoder and decoder bundles.
enum class CanaryPrecision {
    int4,
    fp16,
    int8,
};

}  // namespace aurivox

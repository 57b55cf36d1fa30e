#pragma once

namespace aurivox {

// Weight precision of the unified recognizer's encoders.
enum class UnifiedEncoderPrecision {
    int8,
    fp16,
};

}  // namespace aurivox

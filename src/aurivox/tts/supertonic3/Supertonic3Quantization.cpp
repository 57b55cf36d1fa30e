/*
 * Converts between the weight precisions and their text; fromRawValue() searches allCases() by
 * rawValue(), so a new case needs an entry in both.
 */
#include "aurivox/tts/supertonic3/Supertonic3Quantization.h"

namespace aurivox {

const std::array<Supertonic3Quantization, 3>& Supertonic3Quantization::allCases() {
    static constexpr std::array<Supertonic3Quantization, 3> cases{int8, int6, int4};
    return cases;
}

std::string_view Supertonic3Quantization::rawValue() const {
    switch (value_) {
        case int8: return "int8";
        case int6: return "int6";
        case int4: return "int4";
    }
    // Reached only by a value outside the enum, as the three cases return above.
    return "int8";
}

std::optional<Supertonic3Quantization> Supertonic3Quantization::fromRawValue(std::string_view rawValue) {
    for (const Supertonic3Quantization quantization : allCases()) {
        if (quantization.rawValue() == rawValue) return quantization;
    }
    return std::nullopt;
}

}  // namespace aurivox

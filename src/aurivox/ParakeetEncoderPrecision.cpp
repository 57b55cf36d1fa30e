/*
 * Maps an encoder precision to its raw text and its model file name through two switches that must
 * be extended together when a case is added.
 */
#include "aurivox/ParakeetEncoderPrecision.h"

#include "aurivox/shared/detail/CaseByRawValue.h"

namespace aurivox {

std::string_view ParakeetEncoderPrecision::rawValue() const {
    switch (value_) {
        case int8V2: return "int8-v2";
        case int4: return "int4";
        // Leaves the switch for the final return, so the function returns on every path.
        case int8: break;
    }
    return "int8";
}

std::optional<ParakeetEncoderPrecision> ParakeetEncoderPrecision::fromRawValue(std::string_view text) {
    return detail::caseByRawValue<ParakeetEncoderPrecision>(text);
}

std::string_view ParakeetEncoderPrecision::encoderFileName() const {
    switch (value_) {
        case int8V2: return "Encoder_v2.mlmodelc";
        case int4: return "EncoderInt4.mlmodelc";
        case int8: break;
    }
    return "Encoder.mlmodelc";
}

}  // namespace aurivox

/*
 * Turns a weight precision into its text, the names of its encoder and decoder models and the
 * compute units both run on, from the stored case alone.
 */
#include "aurivox/asr/canary/CanaryPrecision.h"

#include "aurivox/modelnames/Canary.h"
#include "aurivox/shared/detail/CaseByRawValue.h"

namespace aurivox {

std::string_view CanaryPrecision::rawValue() const {
    switch (value_) {
        case fp16: return "fp16";
        case int8: return "int8";
        // int4 leaves the switch for the return below it, so a value outside the enum would also
        // read as "int4".
        case int4: break;
    }
    return "int4";
}

std::optional<CanaryPrecision> CanaryPrecision::fromRawValue(std::string_view text) {
    return detail::caseByRawValue<CanaryPrecision>(text);
}

std::string_view CanaryPrecision::encoderStem() const {
    switch (value_) {
        case fp16: return ModelNames::Canary::encoder;
        case int8: return ModelNames::Canary::encoderInt8;
        case int4: break;
    }
    return ModelNames::Canary::encoderInt4;
}

std::string_view CanaryPrecision::decoderStem() const {
    switch (value_) {
        case fp16: return ModelNames::Canary::decoder;
        case int8: return ModelNames::Canary::decoderInt8;
        case int4: break;
    }
    return ModelNames::Canary::decoderInt4;
}

platform::coreml::MLComputeUnits CanaryPrecision::encoderDecoderComputeUnits() const {
    // int4 and fp16 share the second branch, as would any case added to the enum.
    return value_ == int8 ? platform::coreml::MLComputeUnits::cpuOnly
                          : platform::coreml::MLComputeUnits::cpuAndNeuralEngine;
}

}  // namespace aurivox

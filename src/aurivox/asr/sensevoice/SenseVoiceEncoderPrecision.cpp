/*
 * Maps a precision to its text name, its encoder's file stem and its compute units. The text name
 * also serves the model loader as download variant and in its log line, so changing it affects
 * more than parsing.
 */
#include "aurivox/asr/sensevoice/SenseVoiceEncoderPrecision.h"

#include "aurivox/modelnames/SenseVoice.h"
#include "aurivox/shared/detail/CaseByRawValue.h"

namespace aurivox {

std::string_view SenseVoiceEncoderPrecision::rawValue() const {
    switch (value_) {
        case int8: return "int8";
        case fp32: return "fp32";
        // fp16 leaves the switch and shares the final return, so every path returns a value.
        case fp16: break;
    }
    return "fp16";
}

std::optional<SenseVoiceEncoderPrecision> SenseVoiceEncoderPrecision::fromRawValue(std::string_view text) {
    return detail::caseByRawValue<SenseVoiceEncoderPrecision>(text);
}

std::string_view SenseVoiceEncoderPrecision::encoderStem() const {
    switch (value_) {
        case int8: return ModelNames::SenseVoice::encoderInt8;
        case fp32: return ModelNames::SenseVoice::encoderFp32;
        case fp16: break;
    }
    return ModelNames::SenseVoice::encoder;
}

platform::coreml::MLComputeUnits SenseVoiceEncoderPrecision::encoderComputeUnits() const {
    return value_ == fp32 ? platform::coreml::MLComputeUnits::all : platform::coreml::MLComputeUnits::cpuAndNeuralEngine;
}

}  // namespace aurivox

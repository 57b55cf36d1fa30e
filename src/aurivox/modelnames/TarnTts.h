#pragma once

#include <optional>
#include <set>
#include <string>
#include <string_view>

#include "platform/foundation/Environment.h"

// File names of the TarnTTS engine (repository tarntts). The text encoder and the flow-matching
// decoder exist once per variant folder ("gpu", "ane"); the vocoders, tokens and configuration
// are shared. The one family that reads the environment: AURIVOX_TARNTTS_VARIANT picks the
// default variant, read afresh on every call.
namespace aurivox::ModelNames::TarnTts {

inline constexpr std::string_view gpuVariant = "gpu";
inline constexpr std::string_view aneVariant = "ane";
inline constexpr std::string_view tokensFile = "tokens.txt";
inline constexpr std::string_view configFile = "config.json";
inline constexpr std::string_view vocoder282File = "vocoder/Vocoder282.mlmodelc";
inline constexpr std::string_view vocoder555File = "vocoder/Vocoder555.mlmodelc";

// "gpu" or "ane" when AURIVOX_TARNTTS_VARIANT, without white space and line ends at either
// end and lower-cased, is one of them; none for any other value and when it is not set.
std::optional<std::string> variantOverride(
    const platform::foundation::Environment& env = platform::foundation::Environment::process());
// variantOverride, else "gpu".
std::string defaultVariant(const platform::foundation::Environment& env = platform::foundation::Environment::process());

// "<variant>/TextEncoder.mlmodelc"
std::string textEncoderFile(std::string_view variant);
// "<variant>/FmDecoder.mlmodelc"
std::string fmDecoderFile(std::string_view variant);
// The variant's text encoder and decoder, both vocoders, the tokens and the configuration.
// A given variant is taken as it is (it need not be "gpu" or "ane"); none takes defaultVariant.
std::set<std::string> requiredFiles(
    std::optional<std::string_view> variant,
    const platform::foundation::Environment& env = platform::foundation::Environment::process());

}  // namespace aurivox::ModelNames::TarnTts

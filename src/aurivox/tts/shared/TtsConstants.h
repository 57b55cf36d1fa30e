#pragma once

#include <string_view>

namespace aurivox::TtsConstants {

// The voice offered when a caller names none: the Kokoro engine's English default.
inline constexpr std::string_view recommendedVoice = "af_heart";

}  // namespace aurivox::TtsConstants

#pragma once

#include <filesystem>
#include <string>

#include "aurivox/asr/TdtTestSupport.h"
#include "aurivox/asr/streaming/StreamingTestSupport.h"
#include "aurivox/asr/unified/UnifiedToneAudio.h"

// The generated Parakeet Unified bundles (tests/aurivox/asr/make_unified_models.py): tone-coded,
// a sine of 10·id Hz is the token id, emitted once at its first encoder frame, while it covers
// at most about a quarter of a window's valid audio. Frame 0 of every window is blank.
namespace aurivox::testing {

inline constexpr int unifiedChannels = 1024;
inline constexpr float unifiedTokenProb = 0.875f;

inline std::filesystem::path unifiedModels(const std::string& path = "") {
    return std::filesystem::path(AURIVOX_UNIFIED_TEST_MODELS) / path;
}
inline std::filesystem::path unifiedSet() { return unifiedModels("set"); }
inline std::filesystem::path unifiedVariant(const std::string& name) { return unifiedModels("variants/" + name + ".mlmodelc"); }

}  // namespace aurivox::testing

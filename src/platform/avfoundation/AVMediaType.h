#pragma once

#include <string_view>

namespace platform::avfoundation {

// The kind of media a track carries; only audio exists in this stand-in's assets.
using AVMediaType = std::string_view;
inline constexpr AVMediaType AVMediaTypeAudio = "soun";
inline constexpr AVMediaType AVMediaTypeVideo = "vide";

using CMPersistentTrackID = int;
// Asks the composition to pick the track id itself.
inline constexpr CMPersistentTrackID kCMPersistentTrackID_Invalid = 0;

}  // namespace platform::avfoundation

#pragma once

namespace platform::avfoundation::detail {

// Called before any FFmpeg use: keeps FFmpeg's own console messages quiet (its failures
// reach our callers as AVFoundationError instead).
void prepareFFmpeg();

}  // namespace platform::avfoundation::detail

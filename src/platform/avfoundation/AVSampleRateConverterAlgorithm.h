#pragma once

namespace platform::avfoundation {

// The rate converter's filter. Both are linear-phase (no minimum-phase filter here):
// `mastering` at the highest qualities selects the most precise filter (28-bit), `normal`
// a 20-bit filter, ample for speech.
enum class AVSampleRateConverterAlgorithm {
    normal = 0,
    mastering = 1,
};

}  // namespace platform::avfoundation

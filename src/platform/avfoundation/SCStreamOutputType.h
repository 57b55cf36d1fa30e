#pragma once

namespace platform::avfoundation {

// The kinds of sample buffers a screen-capture stream hands to an output.
enum class SCStreamOutputType { screen = 0, audio = 1, microphone = 2 };

}  // namespace platform::avfoundation

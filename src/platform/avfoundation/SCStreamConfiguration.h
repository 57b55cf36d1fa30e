#pragma once

#include "platform/avfoundation/CMTime.h"

namespace platform::avfoundation {

// How a screen-capture stream runs. Only the audio settings take effect; the video size and
// frame interval are kept because callers set them, but no video is ever produced.
// excludesCurrentProcessAudio cannot be honoured: the audio server mixes this program's own
// playback into the monitor like any other.
struct SCStreamConfiguration {
    bool capturesAudio = false;
    bool excludesCurrentProcessAudio = false;
    int sampleRate = 48000;
    int channelCount = 2;
    int width = 0;
    int height = 0;
    CMTime minimumFrameInterval = CMTime::invalid();
};

}  // namespace platform::avfoundation

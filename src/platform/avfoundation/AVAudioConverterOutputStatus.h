#pragma once

namespace platform::avfoundation {

// How one conversion call ended.
enum class AVAudioConverterOutputStatus {
    haveData = 0,     // the output buffer is full (or holds what could be made); call again for more
    inputRanDry = 1,  // the input block had nothing for now; the output holds what was made
    endOfStream = 2,  // the input has ended and everything is out (the output may hold the last frames)
    error = 3,        // the conversion failed; the error argument says why
};

}  // namespace platform::avfoundation

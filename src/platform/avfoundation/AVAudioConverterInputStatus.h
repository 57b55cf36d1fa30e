#pragma once

namespace platform::avfoundation {

// What an audio converter's input block answers along with its buffer.
enum class AVAudioConverterInputStatus {
    haveData = 0,     // a buffer with frames is handed over
    noDataNow = 1,    // nothing at the moment; the conversion returns inputRanDry
    endOfStream = 2,  // the input has ended; the converter flushes what it holds
};

}  // namespace platform::avfoundation

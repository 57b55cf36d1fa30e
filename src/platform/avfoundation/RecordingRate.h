#pragma once

#include "platform/avfoundation/AVAudioFile.h"

namespace platform::avfoundation {

// The sample rates a real recording has. A file header can declare anything (1 Hz, 2 Hz), and
// whatever reads audio from outside sizes its work from that rate: a few kilobytes declared
// at 1 Hz become thousands of seconds, gigabytes once converted to 16 kHz. Every reader of
// audio that came from outside the program refuses rates outside this span before reading.
class RecordingRate {
public:
    static constexpr double lowest = 1000;     // Hz
    static constexpr double highest = 768000;  // Hz

    // Whether the rate lies within lowest...highest (not a number does not).
    static bool isPlausible(double sampleRate);
    // Throws AVFoundationError (fileFormatNotRecognized) naming the file and its rate when
    // the file's rate is not plausible.
    static void require(const AVAudioFile& file);
};

}  // namespace platform::avfoundation

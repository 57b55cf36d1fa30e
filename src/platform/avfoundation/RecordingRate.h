#pragma once

#include <string_view>

namespace platform::avfoundation {

// The sample rates a real recording has. A file header can declare anything (1 Hz, 2 Hz), and
// whatever reads audio sizes its work from that rate: a few kilobytes declared at 1 Hz become
// thousands of seconds, gigabytes once converted to 16 kHz. The audio file reader refuses
// rates outside this span as soon as it knows a file's format, before anything is sized from
// it, so every reader of audio files inherits the refusal.
class RecordingRate {
public:
    static constexpr double lowest = 1000;     // Hz
    static constexpr double highest = 768000;  // Hz

    // Whether the rate lies within lowest...highest (not a number does not).
    static bool isPlausible(double sampleRate);
    // Throws AVFoundationError (implausibleSampleRate) naming the file and its rate when the
    // rate is not plausible.
    static void require(double sampleRate, std::string_view fileName);
};

}  // namespace platform::avfoundation

#pragma once

#include <chrono>
#include <iostream>

#include "app/capture/SystemAudioCapturer.h"
#include "platform/foundation/Environment.h"

namespace mirelo {

// The headless audio self-check: records 2 s of the microphone, counted from the audio it
// delivers (through the input choice and Recorder a real recording uses; a device that
// delivers nothing ends the wait 3 s later), and the system audio over the same time (through
// the same capturer) into a run folder "mirelo-selfcheck-<UUID>" under the private scratch base,
// prints a short report and answers a status:
//   0 microphone alive and system audio captured;
//   1 microphone not usable (access refused, no input, a recorder error, no file written);
//   2 microphone dead (peak below 0.0005), whatever the system audio did;
//   3 microphone alive, but system audio did not start or wrote no samples.
// The run folder is removed on every path. Nothing is thrown and nothing ends the process:
// the program's entry exits with the status.
class SelfCheck {
public:
    struct Options {
        std::ostream* out = &std::cout;
        const platform::foundation::Environment* environment = &platform::foundation::Environment::process();
        std::chrono::milliseconds recordFor{2000};
        // Handed to the system-audio capturer (its environment is this one's).
        SystemAudioCapturer::Options capturer;
    };

    // Whether this run is a self-check: MIRELO_SELFCHECK is present, with any value.
    static bool isRequested(const platform::foundation::Environment& environment = platform::foundation::Environment::process());
    static int perform();
    static int perform(Options options);
};

}  // namespace mirelo

#pragma once

#include <filesystem>

#include "core/models/Recording.h"

namespace mirelo::testing {

// A two-track call capture made with espeak-ng: the microphone (audio.caf, one voice) and the
// system audio (system.caf: a first voice, then a second), both 48 kHz 32-bit float CAF as
// the recorder writes them. The recording starts 2026-03-05T14:07:09Z, lasts 90 s, comes from
// Zoom, and its system track starts `systemOffsetSeconds` into the microphone's.
struct CallCapture {
    CallCapture(const std::filesystem::path& folder, double systemOffsetSeconds);

    std::filesystem::path mic;
    std::filesystem::path system;
    double firstVoiceSeconds = 0;   // length of the first system voice's speech
    double systemSeconds = 0;       // length of the system track
    Recording recording;
};

}  // namespace mirelo::testing

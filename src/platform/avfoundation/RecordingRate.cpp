/*
 * Checks a declared sample rate against the class's two limits, both included, and turns a refusal
 * into an exception whose message names the file.
 */
#include "platform/avfoundation/RecordingRate.h"

#include <cmath>
#include <string>

#include "platform/avfoundation/AVFoundationError.h"

namespace platform::avfoundation {

bool RecordingRate::isPlausible(double sampleRate) { return sampleRate >= lowest && sampleRate <= highest; }

void RecordingRate::require(double sampleRate, std::string_view fileName) {
    if (isPlausible(sampleRate)) return;
    // llround() has no defined result for NaN or infinity, so those are worded as "no" Hz.
    const std::string declared =
        std::isfinite(sampleRate) ? std::to_string(std::llround(sampleRate)) : std::string("no");
    throw AVFoundationError(AVFoundationError::Code::implausibleSampleRate,
                            "The file \"" + std::string(fileName) + "\" declares a sample rate of " + declared +
                                " Hz; audio of 1 kHz to 768 kHz is read");
}

}  // namespace platform::avfoundation

#include "platform/avfoundation/RecordingRate.h"

#include <cmath>
#include <string>

#include "platform/avfoundation/AVFoundationError.h"

namespace platform::avfoundation {

bool RecordingRate::isPlausible(double sampleRate) { return sampleRate >= lowest && sampleRate <= highest; }

void RecordingRate::require(const AVAudioFile& file) {
    const double rate = file.fileFormat().sampleRate();
    if (isPlausible(rate)) return;
    const std::string declared = std::isfinite(rate) ? std::to_string(std::llround(rate)) : std::string("no");
    throw AVFoundationError(AVFoundationError::Code::fileFormatNotRecognized,
                            "The file \"" + file.url().lastPathComponent() + "\" declares a sample rate of " +
                                declared + " Hz; audio of 1 kHz to 768 kHz is read");
}

}  // namespace platform::avfoundation

/*
 * Builds the recorder's errors through one named function per kind, each pairing the kind with its
 * fixed text.
 */
#include "app/capture/RecorderError.h"

namespace mirelo {

RecorderError::RecorderError(Kind kind, const std::string& description, std::string payload)
    : std::runtime_error(description), kind_(kind), payload_(std::move(payload)) {}

// The reason is kept twice: "no channels" gives what() as "engine failed to start: no channels"
// and payload() as "no channels".
RecorderError RecorderError::engineStart(const std::string& reason) {
    return RecorderError(Kind::engineStart, "engine failed to start: " + reason, reason);
}
RecorderError RecorderError::alreadyRecording() { return RecorderError(Kind::alreadyRecording, "already recording", ""); }
RecorderError RecorderError::notRecording() { return RecorderError(Kind::notRecording, "not recording", ""); }
RecorderError RecorderError::noInputDevice() {
    return RecorderError(Kind::noInputDevice, "no usable input device found", "");
}

}  // namespace mirelo

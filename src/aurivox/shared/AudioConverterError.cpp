/*
 * Builds the errors thrown by the audio converter. The named factories fill in only the details
 * their case has, and the private constructor turns them into text once through describe. The text
 * is stored in the object, so reading it later needs no formatting.
 */
#include "aurivox/shared/AudioConverterError.h"

#include "platform/foundation/LocalizedDescription.h"

namespace aurivox {

namespace {

// Only conversionFailed uses the underlying error and only sampleBufferCopyFailed the status; the
// other cases have fixed texts.
std::string describe(AudioConverterError::Kind kind, const std::exception_ptr& underlying, std::int32_t status) {
    using Kind = AudioConverterError::Kind;
    switch (kind) {
        case Kind::conversionFailed:
            return "Audio conversion failed: " +
                   (underlying ? platform::foundation::localizedDescription(underlying) : std::string("Unknown error"));
        case Kind::sampleBufferCopyFailed:
            return "Failed to copy samples from CMSampleBuffer (status: " + std::to_string(status) + ")";
        case Kind::failedToCreateConverter: return "Failed to create audio converter";
        case Kind::failedToCreateBuffer: return "Failed to create conversion buffer";
        case Kind::sampleBufferFormatMissing: return "Sample buffer is missing a valid audio format description.";
        case Kind::failedToCreateSourceFormat:
            return "Failed to create a source audio format description for CMSampleBuffer.";
    }
    // Reached only by a value outside the enumeration, as the switch covers its named cases.
    return "Unknown error";
}

}  // namespace

// Members are initialised in the order the class declares them, with description_ last. It has to
// be built from the members, because the underlying parameter has already been moved from.
AudioConverterError::AudioConverterError(Kind kind, std::exception_ptr underlying, std::int32_t status)
    : kind_(kind), underlying_(std::move(underlying)), status_(status), description_(describe(kind_, underlying_, status_)) {}

AudioConverterError AudioConverterError::conversionFailed(std::exception_ptr underlying) {
    return AudioConverterError(Kind::conversionFailed, std::move(underlying), 0);
}
AudioConverterError AudioConverterError::sampleBufferCopyFailed(std::int32_t status) {
    return AudioConverterError(Kind::sampleBufferCopyFailed, nullptr, status);
}
AudioConverterError AudioConverterError::failedToCreateConverter() {
    return AudioConverterError(Kind::failedToCreateConverter, nullptr, 0);
}
AudioConverterError AudioConverterError::failedToCreateBuffer() {
    return AudioConverterError(Kind::failedToCreateBuffer, nullptr, 0);
}
AudioConverterError AudioConverterError::sampleBufferFormatMissing() {
    return AudioConverterError(Kind::sampleBufferFormatMissing, nullptr, 0);
}
AudioConverterError AudioConverterError::failedToCreateSourceFormat() {
    return AudioConverterError(Kind::failedToCreateSourceFormat, nullptr, 0);
}

}  // namespace aurivox

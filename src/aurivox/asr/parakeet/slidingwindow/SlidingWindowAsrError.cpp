/*
 * Builds the exceptions the recognizer throws, through named factories, since the constructor is
 * private. Each factory composes the full description first, because the runtime_error base fixes
 * what() at construction, and then fills in the payload that belongs to its case. Fields a factory
 * does not set keep their defaults: microphone, a null pointer, an empty message.
 */
#include "aurivox/asr/parakeet/slidingwindow/SlidingWindowAsrError.h"

#include "platform/foundation/LocalizedDescription.h"

namespace aurivox {

SlidingWindowAsrError::SlidingWindowAsrError(Case errorCase, const std::string& description)
    : std::runtime_error(description), case_(errorCase) {}

SlidingWindowAsrError SlidingWindowAsrError::streamAlreadyExists(AudioSource source) {
    SlidingWindowAsrError error(Case::streamAlreadyExists,
                                std::string("A stream already exists for source: ") +
                                    (source == AudioSource::microphone ? "microphone" : "system"));
    error.source_ = source;
    return error;
}

SlidingWindowAsrError SlidingWindowAsrError::audioBufferProcessingFailed(std::exception_ptr error) {
    // The description is read from the wrapped error here, before the pointer is moved into
    // underlying_ below; after the move the parameter no longer holds the error.
    SlidingWindowAsrError made(Case::audioBufferProcessingFailed,
                               "Audio buffer processing failed: " + platform::foundation::localizedDescription(error));
    made.underlying_ = std::move(error);
    return made;
}

SlidingWindowAsrError SlidingWindowAsrError::audioConversionFailed(std::exception_ptr error) {
    SlidingWindowAsrError made(Case::audioConversionFailed,
                               "Audio conversion failed: " + platform::foundation::localizedDescription(error));
    made.underlying_ = std::move(error);
    return made;
}

SlidingWindowAsrError SlidingWindowAsrError::modelProcessingFailed(std::exception_ptr error) {
    SlidingWindowAsrError made(Case::modelProcessingFailed,
                               "Model processing failed: " + platform::foundation::localizedDescription(error));
    made.underlying_ = std::move(error);
    return made;
}

SlidingWindowAsrError SlidingWindowAsrError::invalidConfiguration(std::string message) {
    // The message is used twice, copied into the description and then moved into message_, so the
    // move has to come last. "x" gives what() "Invalid configuration: x" and message() "x".
    SlidingWindowAsrError made(Case::invalidConfiguration, "Invalid configuration: " + message);
    made.message_ = std::move(message);
    return made;
}

SlidingWindowAsrError SlidingWindowAsrError::modelsNotLoaded() {
    return SlidingWindowAsrError(Case::modelsNotLoaded, "ASR models have not been loaded");
}

SlidingWindowAsrError SlidingWindowAsrError::bufferOverflow() {
    return SlidingWindowAsrError(Case::bufferOverflow, "Audio buffer overflow occurred");
}

}  // namespace aurivox

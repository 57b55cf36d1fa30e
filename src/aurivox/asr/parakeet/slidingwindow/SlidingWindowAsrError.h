#pragma once

#include <exception>
#include <stdexcept>
#include <string>

#include "aurivox/shared/AudioSource.h"

namespace aurivox {

// Failures of the sliding-window recognizer and its session. what() is the description a
// caller sees; the underlying error of the three wrapping cases stays reachable.
class SlidingWindowAsrError : public std::runtime_error {
public:
    enum class Case {
        streamAlreadyExists,          // "A stream already exists for source: <microphone|system>"
        audioBufferProcessingFailed,  // "Audio buffer processing failed: <error>"
        audioConversionFailed,        // "Audio conversion failed: <error>"
        modelProcessingFailed,        // "Model processing failed: <error>"
        invalidConfiguration,         // "Invalid configuration: <message>"
        modelsNotLoaded,              // "ASR models have not been loaded"
        bufferOverflow,               // "Audio buffer overflow occurred"
    };

    static SlidingWindowAsrError streamAlreadyExists(AudioSource source);
    static SlidingWindowAsrError audioBufferProcessingFailed(std::exception_ptr error);
    static SlidingWindowAsrError audioConversionFailed(std::exception_ptr error);
    static SlidingWindowAsrError modelProcessingFailed(std::exception_ptr error);
    static SlidingWindowAsrError invalidConfiguration(std::string message);
    static SlidingWindowAsrError modelsNotLoaded();
    static SlidingWindowAsrError bufferOverflow();

    Case errorCase() const { return case_; }
    // The source of streamAlreadyExists (microphone otherwise).
    AudioSource source() const { return source_; }
    // The wrapped error of the three wrapping cases; null otherwise.
    const std::exception_ptr& underlyingError() const { return underlying_; }
    // The message of invalidConfiguration; empty otherwise.
    const std::string& message() const { return message_; }

private:
    SlidingWindowAsrError(Case errorCase, const std::string& description);

    Case case_;
    AudioSource source_ = AudioSource::microphone;
    std::exception_ptr underlying_;
    std::string message_;
};

}  // namespace aurivox

#pragma once

#include <stdexcept>
#include <string>

namespace platform::avfoundation {

// Every failure of the audio file, composition and export services. what() is the
// user-facing description; fullDescription() adds the kind, for log lines that want all of it.
class AVFoundationError : public std::runtime_error {
public:
    enum class Code {
        unknown = 0,
        fileNotFound,           // no file at the location, or the location is not a file URL
        fileFormatNotRecognized,  // the file holds no audio that can be read
        implausibleSampleRate,  // the file declares a sample rate no recording has (see RecordingRate)
        unsupportedSettings,    // a format, file type or setting this stand-in cannot write
        invalidFormat,          // a buffer whose format does not match the file's processing format
        invalidTime,            // a time that is not a finite, non-negative number
        invalidTimeRange,       // a time range that is empty or lies outside its source
        decodeFailed,
        encodeFailed,
        readFailed,
        writeFailed,
        cancelled,
        engineStartFailed,      // the audio engine could not start recording its input
    };

    AVFoundationError(Code code, const std::string& description);

    Code code() const { return code_; }
    static const char* name(Code code);
    // "AVFoundationError.decodeFailed: <description>".
    std::string fullDescription() const;

private:
    Code code_;
};

}  // namespace platform::avfoundation

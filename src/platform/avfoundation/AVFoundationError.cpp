/*
 * Pairs a failure's code with its text: std::runtime_error keeps the description for what(), and
 * fullDescription() puts the code's name in front of it for logs.
 */
#include "platform/avfoundation/AVFoundationError.h"

namespace platform::avfoundation {

AVFoundationError::AVFoundationError(Code code, const std::string& description)
    : std::runtime_error(description), code_(code) {}

const char* AVFoundationError::name(Code code) {
    switch (code) {
        case Code::unknown: return "unknown";
        case Code::fileNotFound: return "fileNotFound";
        case Code::fileFormatNotRecognized: return "fileFormatNotRecognized";
        case Code::implausibleSampleRate: return "implausibleSampleRate";
        case Code::unsupportedSettings: return "unsupportedSettings";
        case Code::invalidFormat: return "invalidFormat";
        case Code::invalidTime: return "invalidTime";
        case Code::invalidTimeRange: return "invalidTimeRange";
        case Code::decodeFailed: return "decodeFailed";
        case Code::encodeFailed: return "encodeFailed";
        case Code::readFailed: return "readFailed";
        case Code::writeFailed: return "writeFailed";
        case Code::cancelled: return "cancelled";
        case Code::engineStartFailed: return "engineStartFailed";
    }
    // Reached only for a value that is none of the enumerators, such as an integer cast to Code.
    // With no default label in the switch, compilers can warn when a new code lacks a case.
    return "unknown";
}

std::string AVFoundationError::fullDescription() const {
    return std::string("AVFoundationError.") + name(code_) + ": " + what();
}

}  // namespace platform::avfoundation

#pragma once

#include <exception>
#include <optional>
#include <string>

#include "platform/foundation/Url.h"

namespace aurivox {

// The recognizers' shared error. what() (and errorDescription()) is the user-facing text of
// the case; callers log or show it unchanged. Underlying errors contribute their own text.
class ASRError : public std::exception {
public:
    enum class Kind {
        processingFailed,
        unsupportedPlatform,
        streamingConversionFailed,
        fileAccessFailed,
        encoderInstantiationFailed,
        notInitialized,
        invalidAudioData,
        modelLoadFailed,
        modelCompilationFailed,
    };

    static ASRError processingFailed(std::string message);
    static ASRError unsupportedPlatform(std::string message);
    static ASRError streamingConversionFailed(std::exception_ptr error);
    static ASRError fileAccessFailed(platform::foundation::Url url, std::exception_ptr error);
    static ASRError encoderInstantiationFailed(std::string message);
    static ASRError notInitialized();
    static ASRError invalidAudioData();
    static ASRError modelLoadFailed();
    static ASRError modelCompilationFailed();

    Kind kind() const { return kind_; }
    // The payloads of the cases that carry them (empty, absent or null otherwise).
    const std::string& message() const { return message_; }
    const std::optional<platform::foundation::Url>& url() const { return url_; }
    const std::exception_ptr& underlyingError() const { return underlying_; }

    const std::string& errorDescription() const { return description_; }
    const char* what() const noexcept override { return description_.c_str(); }

private:
    ASRError(Kind kind, std::string message, std::optional<platform::foundation::Url> url,
             std::exception_ptr underlying);

    Kind kind_;
    std::string message_;
    std::optional<platform::foundation::Url> url_;
    std::exception_ptr underlying_;
    std::string description_;
};

}  // namespace aurivox

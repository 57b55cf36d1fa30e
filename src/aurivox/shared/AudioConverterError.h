#pragma once

#include <cstdint>
#include <exception>
#include <string>

namespace aurivox {

// Failures of AudioConverter. what() (and errorDescription()) is the user-facing text of the
// case; conversionFailed quotes its underlying error's own text.
class AudioConverterError : public std::exception {
public:
    enum class Kind {
        conversionFailed,
        sampleBufferCopyFailed,
        failedToCreateConverter,
        failedToCreateBuffer,
        sampleBufferFormatMissing,
        failedToCreateSourceFormat,
    };

    // "Audio conversion failed: " and the underlying error's text, or "Unknown error".
    static AudioConverterError conversionFailed(std::exception_ptr underlying = nullptr);
    // "Failed to copy samples from CMSampleBuffer (status: <status>)".
    static AudioConverterError sampleBufferCopyFailed(std::int32_t status);
    static AudioConverterError failedToCreateConverter();
    static AudioConverterError failedToCreateBuffer();
    static AudioConverterError sampleBufferFormatMissing();
    // Raised wherever a needed format cannot be built, sample buffers or not.
    static AudioConverterError failedToCreateSourceFormat();

    Kind kind() const { return kind_; }
    const std::exception_ptr& underlyingError() const { return underlying_; }
    std::int32_t status() const { return status_; }

    const std::string& errorDescription() const { return description_; }
    const char* what() const noexcept override { return description_.c_str(); }

private:
    AudioConverterError(Kind kind, std::exception_ptr underlying, std::int32_t status);

    Kind kind_;
    std::exception_ptr underlying_;
    std::int32_t status_ = 0;
    std::string description_;
};

}  // namespace aurivox

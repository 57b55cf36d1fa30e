#pragma once

#include <stdexcept>
#include <string>

namespace platform::speech {

// Every failure of the speech recognizer stand-in. what() is the text shown or logged.
class SpeechError : public std::runtime_error {
public:
    enum class Code {
        unknown = 0,
        assetsUnavailable,   // "Transcription models could not be installed."
        recognizerFailed,    // the recognizer would not start or failed while decoding
        unsupportedLocale,   // a transcriber made for a locale the recognizer does not offer
    };

    static SpeechError assetsUnavailable();
    static SpeechError recognizerFailed(const std::string& reason);
    static SpeechError unsupportedLocale(const std::string& locale);

    Code code() const { return code_; }

private:
    SpeechError(Code code, const std::string& description) : std::runtime_error(description), code_(code) {}

    Code code_;
};

}  // namespace platform::speech

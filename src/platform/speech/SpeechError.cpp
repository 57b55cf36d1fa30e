/*
 * Builds each speech error through a named factory that pairs a code callers can branch on with a
 * finished English sentence, which the runtime_error base keeps for what().
 */
#include "platform/speech/SpeechError.h"

namespace platform::speech {

SpeechError SpeechError::assetsUnavailable() {
    return SpeechError(Code::assetsUnavailable, "Transcription models could not be installed.");
}

SpeechError SpeechError::recognizerFailed(const std::string& reason) {
    return SpeechError(Code::recognizerFailed, "The speech recognizer failed: " + reason);
}

SpeechError SpeechError::unsupportedLocale(const std::string& locale) {
    return SpeechError(Code::unsupportedLocale, "The speech recognizer does not support the locale " + locale + ".");
}

}  // namespace platform::speech

#pragma once

#include <chrono>
#include <functional>
#include <memory>
#include <stdexcept>
#include <stop_token>

#include "engine/stages/Transcriber.h"
#include "platform/speech/Locale.h"
#include "platform/speech/RecognizerBackend.h"

namespace mirelo {

// Transcribes one finished audio file with the on-device speech recognizer and returns its
// final results as timed segments: picks a locale from the user's, installs the locale's
// models when missing, analyses the whole file while a collector thread reads the results,
// and bounds the wait for the last results after the analysis with a watchdog of
// max(4 × the audio's duration, 600 s) on the continuous clock.
//
// Calls share nothing, so several files may be transcribed at once. Each call blocks its
// thread and adds two of its own: the collector, started before the file is opened, and the
// watchdog, started once the analysis has ended.
class SpeechTranscriberEngine final : public Transcriber {
public:
    class EngineError : public std::runtime_error {
    public:
        enum class Code {
            resultsNeverFinished = 1,
            noSupportedLocale,
            assetsUnavailable,
        };

        // "Transcription results did not finish within <seconds>s." (whole seconds, fraction dropped)
        static EngineError resultsNeverFinished(double seconds);
        // "No on-device transcription locale is available."
        static EngineError noSupportedLocale();
        // "Transcription models could not be installed."
        static EngineError assetsUnavailable();

        Code code() const { return code_; }
        double seconds() const { return seconds_; }

    private:
        EngineError(Code code, const std::string& description, double seconds = 0)
            : std::runtime_error(description), code_(code), seconds_(seconds) {}

        Code code_;
        double seconds_;
    };

    // Waits the given time on a clock unless `stop` fires first; true when the full time passed.
    using Sleep = std::function<bool(std::chrono::duration<double>, std::stop_token)>;
    // The user's current locale.
    using CurrentLocale = std::function<platform::speech::Locale()>;

    // pocketsphinx with Debian's model, the locale of the process environment, the
    // continuous clock.
    SpeechTranscriberEngine();
    // The given recognizer, with the process's locale and the continuous clock.
    explicit SpeechTranscriberEngine(std::shared_ptr<platform::speech::RecognizerBackend> backend);
    SpeechTranscriberEngine(std::shared_ptr<platform::speech::RecognizerBackend> backend, CurrentLocale currentLocale,
                            Sleep sleep);

    // The final results in the order the recognizer gave them; times in seconds from the
    // start of the file, texts trimmed and never empty. An empty file gives none. Throws
    // EngineError (noSupportedLocale, resultsNeverFinished), the recognizer's SpeechError
    // and the audio file's AVFoundationError unchanged, CancellationError when `stop` fires.
    // The model name is not consulted.
    std::vector<TranscribedSegment> transcribeSegments(const std::filesystem::path& audioURL, const std::string& model,
                                                       std::stop_token stop) const override;

    // The segments' texts joined by one space, or "[no speech detected]" when there are none.
    std::string transcribe(const std::filesystem::path& audioURL, const std::string& model,
                           std::stop_token stop) const override;

    // The wait for the last results: max(4 × frames ÷ rate, 600) seconds, 600 when the
    // quotient is not a number.
    static double watchdogSeconds(double frames, double sampleRate);

private:
    std::shared_ptr<platform::speech::RecognizerBackend> backend_;
    CurrentLocale currentLocale_;
    Sleep sleep_;
};

}  // namespace mirelo

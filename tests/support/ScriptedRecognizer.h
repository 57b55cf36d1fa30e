#pragma once

#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "platform/speech/RecognizerBackend.h"
#include "platform/speech/TranscriptionResult.h"

namespace mirelo::testing {

// A recognizer backend that plays a script instead of listening, so tests of the code above
// the speech stand-in get exact results, times and failures. It records what was asked of it.
class ScriptedRecognizer final : public platform::speech::RecognizerBackend {
public:
    // A result handed out once the session has taken `atSeconds` of audio.
    struct Step {
        double atSeconds = 0;
        platform::speech::TranscriptionResult result;
    };

    struct Script {
        std::vector<platform::speech::Locale> locales{platform::speech::Locale("en_US")};
        bool assetsInstalled = true;
        bool installSucceeds = true;  // else the installation throws SpeechError::assetsUnavailable
        std::optional<platform::avfoundation::AVAudioFormat> format = standardFormat();
        std::vector<Step> steps = {};                                   // during the audio
        std::vector<platform::speech::TranscriptionResult> atFinish = {};  // when the audio ends
        bool neverEnds = false;                  // the results never end after the audio
        std::optional<double> failAtSeconds = {};   // decoding throws once this much audio is in
        bool sessionFails = false;               // sessions cannot start
    };

    // 16 kHz mono 16-bit, as pocketsphinx takes it.
    static platform::avfoundation::AVAudioFormat standardFormat();
    static platform::speech::TranscriptionResult finalResult(double start, double end, std::string text);
    static platform::speech::TranscriptionResult volatileResult(std::string text);

    explicit ScriptedRecognizer(Script script);
    static std::shared_ptr<ScriptedRecognizer> make(Script script) {
        return std::make_shared<ScriptedRecognizer>(std::move(script));
    }

    std::vector<platform::speech::Locale> supportedLocales() const override;
    bool assetsInstalled(const platform::speech::Locale& locale) const override;
    void installAssets(const platform::speech::Locale& locale) override;
    std::optional<platform::avfoundation::AVAudioFormat> audioFormat() const override;
    std::unique_ptr<platform::speech::RecognizerSession> makeSession(const platform::speech::Locale& locale,
                                                                     bool volatileResults) override;

    // What was asked.
    int installCalls() const;
    int sessionsMade() const;
    std::optional<platform::speech::Locale> sessionLocale() const;
    std::optional<bool> volatileRequested() const;  // of the last session
    std::int64_t samplesAccepted() const;
    int finishCalls() const;

private:
    class Session;
    friend class Session;

    Script script_;
    mutable std::mutex mutex_;
    bool installed_;
    int installCalls_ = 0;
    int sessionsMade_ = 0;
    std::optional<platform::speech::Locale> sessionLocale_;
    std::optional<bool> volatileRequested_;
    std::int64_t samplesAccepted_ = 0;
    int finishCalls_ = 0;
};

}  // namespace mirelo::testing

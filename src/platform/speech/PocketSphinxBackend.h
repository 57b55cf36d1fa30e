#pragma once

#include <filesystem>
#include <memory>

#include "platform/speech/RecognizerBackend.h"

namespace platform::speech {

// The recognizer on Linux: pocketsphinx with Debian's US-English model (package
// pocketsphinx-en-us). One locale, en-US; nothing is downloaded, so missing model files make
// the asset installation fail with SpeechError::assetsUnavailable. Sessions take 16 kHz mono
// 16-bit audio and cut final results at silence, the way pocketsphinx's continuous listener
// does (its voice-activity detector over blocks of 2,048 samples); volatile results are the
// decoder's partial hypothesis of the utterance in progress. Each session loads its own
// decoder (about a second), so sessions run side by side.
class PocketSphinxBackend final : public RecognizerBackend {
public:
    struct Model {
        std::filesystem::path acousticModel;  // folder with mdef, means, variances, …
        std::filesystem::path languageModel;  // the n-gram model, .lm.bin
        std::filesystem::path dictionary;     // the pronunciation dictionary
    };

    // Debian's model under /usr/share/pocketsphinx/model/en-us.
    static Model debianModel();
    // A backend over Debian's model, ready to share.
    static std::shared_ptr<PocketSphinxBackend> standard();

    explicit PocketSphinxBackend(Model model = debianModel());

    std::vector<Locale> supportedLocales() const override;
    bool assetsInstalled(const Locale& locale) const override;
    void installAssets(const Locale& locale) override;
    std::optional<avfoundation::AVAudioFormat> audioFormat() const override;
    std::unique_ptr<RecognizerSession> makeSession(const Locale& locale, bool volatileResults) override;

private:
    Model model_;
};

}  // namespace platform::speech

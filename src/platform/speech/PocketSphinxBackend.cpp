/*
 * Offers one US-English model, described by three paths, as a recognizer backend. The presence of
 * the model files is the single test behind both installing and opening a session, and it is made
 * afresh on each call, so models added while the program runs are noticed.
 */
#include "platform/speech/PocketSphinxBackend.h"

#include <system_error>

#include "platform/speech/SpeechError.h"
#include "platform/speech/detail/PocketSphinxSession.h"

namespace platform::speech {

namespace {

const Locale& englishUS() {
    static const Locale locale("en_US");
    return locale;
}

bool isFile(const std::filesystem::path& path) {
    // With the error code, a missing or unreachable path answers false instead of throwing.
    std::error_code error;
    return std::filesystem::is_regular_file(path, error);
}

}  // namespace

PocketSphinxBackend::Model PocketSphinxBackend::debianModel() {
    const std::filesystem::path root = "/usr/share/pocketsphinx/model/en-us";
    return {root / "en-us", root / "en-us.lm.bin", root / "cmudict-en-us.dict"};
}

std::shared_ptr<PocketSphinxBackend> PocketSphinxBackend::standard() {
    return std::make_shared<PocketSphinxBackend>(debianModel());
}

PocketSphinxBackend::PocketSphinxBackend(Model model) : model_(std::move(model)) {}

std::vector<Locale> PocketSphinxBackend::supportedLocales() const { return {englishUS()}; }

bool PocketSphinxBackend::assetsInstalled(const Locale& locale) const {
    // The loose comparison lets "en" and "en_US_POSIX" through and turns "en_GB" away.
    if (!locale.isEquivalent(englishUS())) return false;
    for (const char* part : {"mdef", "means", "variances", "transition_matrices", "feat.params"})
        if (!isFile(model_.acousticModel / part)) return false;
    return isFile(model_.languageModel) && isFile(model_.dictionary);
}

void PocketSphinxBackend::installAssets(const Locale& locale) {
    if (!assetsInstalled(locale)) throw SpeechError::assetsUnavailable();
}

std::optional<avfoundation::AVAudioFormat> PocketSphinxBackend::audioFormat() const {
    // 16 kHz, one channel, 16-bit integers: audio must be converted to this before it reaches a
    // session.
    return avfoundation::AVAudioFormat::make(avfoundation::AVAudioCommonFormat::pcmFormatInt16, 16000, 1, true);
}

std::unique_ptr<RecognizerSession> PocketSphinxBackend::makeSession(const Locale& locale, bool volatileResults) {
    // Checked before the session is built, so missing files surface as the same error that
    // installAssets throws.
    if (!assetsInstalled(locale)) throw SpeechError::assetsUnavailable();
    return std::make_unique<detail::PocketSphinxSession>(model_.acousticModel, model_.languageModel,
                                                         model_.dictionary, volatileResults);
}

}  // namespace platform::speech

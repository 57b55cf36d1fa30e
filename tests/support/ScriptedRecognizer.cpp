/*
 * Plays a fixed script in place of a speech recognizer: a session counts the samples it is given,
 * turns the count into seconds and returns the scripted results that have come due. The sample
 * values are never looked at and no clock is read, so results depend only on how much audio
 * arrives. Sessions report back into the recognizer that made them, under its mutex, and tests
 * read those records through the accessors.
 */
#include "support/ScriptedRecognizer.h"

#include "platform/speech/SpeechError.h"

namespace mirelo::testing {

using platform::avfoundation::AVAudioCommonFormat;
using platform::avfoundation::AVAudioFormat;
using platform::avfoundation::CMTime;
using platform::speech::Locale;
using platform::speech::RecognizerOutput;
using platform::speech::SpeechError;
using platform::speech::TranscriptionResult;

// Refers to its owner, so the recognizer must outlive its sessions. The position in the script
// belongs to one session, while the owner's counters add up over all of them.
class ScriptedRecognizer::Session final : public platform::speech::RecognizerSession {
public:
    Session(ScriptedRecognizer& owner, double rate) : owner_(owner), rate_(rate) {}

    RecognizerOutput accept(std::span<const std::int16_t> samples) override {
        RecognizerOutput out;
        std::lock_guard lock(owner_.mutex_);
        taken_ += static_cast<std::int64_t>(samples.size());
        owner_.samplesAccepted_ += static_cast<std::int64_t>(samples.size());
        // At a rate of 16000, 8000 samples make 0.5 seconds, so the call that brings the 8000th
        // releases a step set at 0.5.
        const double seconds = static_cast<double>(taken_) / rate_;
        const Script& script = owner_.script_;
        // Checked before the steps, so results due in the same call are not delivered. The samples
        // are already counted, and later calls fail as well, since the time never goes back.
        if (script.failAtSeconds && seconds >= *script.failAtSeconds)
            throw SpeechError::recognizerFailed("scripted failure");
        // One large buffer can release several steps. They must be in ascending time: a step
        // behind one that is not yet due waits with it.
        while (next_ < script.steps.size() && script.steps[next_].atSeconds <= seconds)
            out.results.push_back(script.steps[next_++].result);
        return out;
    }

    RecognizerOutput finish() override {
        RecognizerOutput out;
        std::lock_guard lock(owner_.mutex_);
        ++owner_.finishCalls_;
        const Script& script = owner_.script_;
        while (next_ < script.steps.size()) out.results.push_back(script.steps[next_++].result);
        // Steps the audio never reached have come out first, whatever their time; the closing
        // results follow them.
        out.results.insert(out.results.end(), script.atFinish.begin(), script.atFinish.end());
        // A script that never ends still delivers its results; only the end mark is withheld.
        out.ended = !script.neverEnds;
        return out;
    }

private:
    ScriptedRecognizer& owner_;
    double rate_;
    std::int64_t taken_ = 0;
    size_t next_ = 0;
};

AVAudioFormat ScriptedRecognizer::standardFormat() {
    return *AVAudioFormat::make(AVAudioCommonFormat::pcmFormatInt16, 16000, 1, true);
}

TranscriptionResult ScriptedRecognizer::finalResult(double start, double end, std::string text) {
    // The range is a start and a duration, not an end: 1.0 to 2.5 becomes 1.0 and 1.5.
    return {std::move(text), true, {CMTime::withSeconds(start, 16000), CMTime::withSeconds(end - start, 16000)}};
}

TranscriptionResult ScriptedRecognizer::volatileResult(std::string text) { return {std::move(text), false, {}}; }

ScriptedRecognizer::ScriptedRecognizer(Script script)
    : script_(std::move(script)), installed_(script_.assetsInstalled) {}

std::vector<Locale> ScriptedRecognizer::supportedLocales() const { return script_.locales; }

bool ScriptedRecognizer::assetsInstalled(const Locale&) const {
    std::lock_guard lock(mutex_);
    return installed_;
}

void ScriptedRecognizer::installAssets(const Locale&) {
    std::lock_guard lock(mutex_);
    // Counted before the check, so failed attempts are included.
    ++installCalls_;
    if (!script_.installSucceeds) throw SpeechError::assetsUnavailable();
    installed_ = true;
}

std::optional<AVAudioFormat> ScriptedRecognizer::audioFormat() const { return script_.format; }

std::unique_ptr<platform::speech::RecognizerSession> ScriptedRecognizer::makeSession(const Locale& locale,
                                                                                     bool volatileResults) {
    std::lock_guard lock(mutex_);
    // A refused start leaves the session count and the last recorded locale as they were.
    if (script_.sessionFails) throw SpeechError::recognizerFailed("scripted start failure");
    ++sessionsMade_;
    sessionLocale_ = locale;
    volatileRequested_ = volatileResults;
    // With no format in the script the session counts time at 16000, the rate of standardFormat().
    return std::make_unique<Session>(*this, script_.format ? script_.format->sampleRate() : 16000);
}

int ScriptedRecognizer::installCalls() const {
    std::lock_guard lock(mutex_);
    return installCalls_;
}

int ScriptedRecognizer::sessionsMade() const {
    std::lock_guard lock(mutex_);
    return sessionsMade_;
}

std::optional<Locale> ScriptedRecognizer::sessionLocale() const {
    std::lock_guard lock(mutex_);
    return sessionLocale_;
}

std::optional<bool> ScriptedRecognizer::volatileRequested() const {
    std::lock_guard lock(mutex_);
    return volatileRequested_;
}

std::int64_t ScriptedRecognizer::samplesAccepted() const {
    std::lock_guard lock(mutex_);
    return samplesAccepted_;
}

int ScriptedRecognizer::finishCalls() const {
    std::lock_guard lock(mutex_);
    return finishCalls_;
}

}  // namespace mirelo::testing

#pragma once

#include <memory>
#include <optional>
#include <vector>

#include "platform/avfoundation/AVAudioFormat.h"
#include "platform/speech/Locale.h"
#include "platform/speech/RecognizerSession.h"

namespace platform::speech {

// The recognizer behind the speech stand-in: pocketsphinx in the product (PocketSphinxBackend),
// a scripted one in tests. Shared by reference between transcribers; every call may come from
// any thread.
class RecognizerBackend {
public:
    virtual ~RecognizerBackend() = default;

    // The locales it recognises, the preferred first.
    virtual std::vector<Locale> supportedLocales() const = 0;
    // Whether the models of the locale are in place.
    virtual bool assetsInstalled(const Locale& locale) const = 0;
    // Puts the models of the locale in place. Throws SpeechError::assetsUnavailable when that
    // cannot be done.
    virtual void installAssets(const Locale& locale) = 0;
    // The audio format sessions accept; none when the recognizer takes no audio.
    virtual std::optional<avfoundation::AVAudioFormat> audioFormat() const = 0;
    // A new session for the locale; in-progress (volatile) results only when asked for.
    // Throws SpeechError when the recognizer cannot start.
    virtual std::unique_ptr<RecognizerSession> makeSession(const Locale& locale, bool volatileResults) = 0;
};

}  // namespace platform::speech

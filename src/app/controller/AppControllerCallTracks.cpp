// A call's two tracks made ready for processing, whichever path hands the call over: each track
// aligned to the meeting's start as an M4A of its own, and their mix.
#include "app/controller/AppController.h"
#include "core/audio/AudioMixer.h"
#include "platform/foundation/Text.h"

namespace mirelo {

using platform::foundation::Text;
using platform::foundation::Url;

namespace {

bool isCapture(const Url& url) { return Text::lowercased(url.pathExtension()) == "caf"; }

bool samePath(const Url& a, const Url& b) { return a.path().lexically_normal() == b.path().lexically_normal(); }

}  // namespace

bool AppController::needsCallMix(const Recording& recording) {
    if (recording.isNote || !recording.micAudioURL || !recording.systemAudioURL) return false;
    // A recording handed over with one of its tracks as its audio has not been mixed yet.
    return samePath(recording.audioURL, *recording.micAudioURL) || samePath(recording.audioURL, *recording.systemAudioURL);
}

AppController::MixedCall AppController::mixCallTracks(Recording recording, const std::function<void(std::string)>& log) {
    MixedCall result;
    const bool audioIsMic = samePath(recording.audioURL, *recording.micAudioURL);
    Url mic = *recording.micAudioURL;
    Url system = *recording.systemAudioURL;
    double offset = recording.systemAudioStartOffset.value_or(0);
    const Url folder = mic.deletingLastPathComponent();

    // A capture's own CAF gives way to an M4A copy once the call is filed, so each track gets a
    // lasting copy; the system track's copy begins where the microphone does, so that both
    // play from the same zero (the other side of a call joined later starts later in it).
    if (isCapture(mic)) {
        if (const auto copy = AudioMixer::assemble({{mic, 0}}, folder.appending("meeting-mic.m4a"), log)) {
            result.pieces.mic.push_back(mic);
            mic = *copy;
        }
    }
    const Url systemCopy = folder.appending("meeting-system.m4a");
    if ((isCapture(system) || offset != 0) && !samePath(system, systemCopy)) {
        if (const auto copy = AudioMixer::assemble({{system, offset}}, systemCopy, log)) {
            if (isCapture(system)) result.pieces.system.push_back(system);
            result.pieces.systemTrack = *copy;
            system = *copy;
            offset = 0;
        }
    }
    recording.micAudioURL = mic;
    recording.systemAudioURL = system;
    recording.systemAudioStartOffset = offset;
    recording.audioURL = audioIsMic ? mic : system;

    // Mixed only when the tracks line up: a mix of tracks that start apart would put the other
    // side out of place (the tracks stay, and the system track is found again by its name).
    if (offset == 0) {
        if (const auto mixed = AudioMixer::mix({mic, system}, folder.appending("call-mixed.m4a"), log)) {
            recording.audioURL = *mixed;
            result.mixed = true;
        }
    }
    result.recording = std::move(recording);
    return result;
}

}  // namespace mirelo

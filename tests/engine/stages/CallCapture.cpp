/*
 * Builds the audio files of a two-sided call and the recording that describes them, by running
 * speech synthesis and sox in the given folder. Each track is first made as WAV and then converted
 * to CAF, and the recording's URLs point at the CAF files. The steps depend on their order, since
 * later ones read files and members that earlier ones set.
 */
#include "CallCapture.h"

#include "platform/foundation/Iso8601.h"
#include "platform/foundation/Uuid.h"
#include "support/AudioTools.h"

namespace mirelo::testing {

using platform::foundation::Iso8601;
using platform::foundation::Url;
using platform::foundation::Uuid;

namespace {

void toCaf(const std::filesystem::path& wav, const std::filesystem::path& caf, const std::string& effects = {}) {
    AudioTools::run("sox " + AudioTools::quoted(wav) + " -r 48000 -e floating-point -b 32 " + AudioTools::quoted(caf) +
                    (effects.empty() ? "" : " " + effects));
}

}  // namespace

CallCapture::CallCapture(const std::filesystem::path& folder, double systemOffsetSeconds) {
    std::filesystem::create_directories(folder);
    mic = folder / "audio.caf";
    system = folder / "system.caf";
    AudioTools::speakWithPauses(folder / "mic.wav", {"Good morning, this is the weekly review.", "Thanks, see you Friday."},
                                2.0, "en+f4");
    toCaf(folder / "mic.wav", mic);
    AudioTools::speak(folder / "first.wav", "Hello from the other side, the budget needs another look.", "en+m3");
    AudioTools::speak(folder / "second.wav", "I agree, we will send the numbers tomorrow.", "en+f2");
    // Measured on first.wav alone. The two inputs are joined end to end, so this is also the time
    // at which the second voice's file begins in the system track.
    firstVoiceSeconds = AudioTools::probeDuration(folder / "first.wav");
    // The first voice, then the second, and two seconds of silence at the end.
    AudioTools::run("sox " + AudioTools::quoted(folder / "first.wav") + " " + AudioTools::quoted(folder / "second.wav") +
                    " " + AudioTools::quoted(folder / "system.wav") + " pad 0 2");
    toCaf(folder / "system.wav", system);
    systemSeconds = AudioTools::probeDuration(system);

    recording.id = *Uuid::parse("1A2B3C4D-5E6F-4A1B-8C2D-3E4F5A6B7C8D");
    recording.audioURL = Url::fileURL(mic);
    recording.startedAt = *Iso8601::parse("2026-03-05T14:07:09Z");
    // The 90 s is only a value in the recording: neither track is padded to match it.
    recording.endedAt = recording.startedAt.adding(90);
    recording.activeApp = ActiveAppContext{"Zoom", "us.zoom.xos", recording.startedAt};
    recording.micAudioURL = Url::fileURL(mic);
    recording.systemAudioURL = Url::fileURL(system);
    // No silence for the offset is put into system.caf, so systemSeconds does not include it.
    recording.systemAudioStartOffset = systemOffsetSeconds;
}

}  // namespace mirelo::testing

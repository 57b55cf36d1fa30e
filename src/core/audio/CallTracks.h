#pragma once

#include <filesystem>
#include <optional>
#include <string_view>
#include <vector>

#include "core/audio/AudioMixer.h"
#include "core/models/Recording.h"
#include "platform/foundation/Url.h"

namespace mirelo {

// A call's two tracks in its capture folder, made ready for processing and found again.
//
// A capture writes crash-safe CAF files ("audio.caf", "system.caf"), which give way to M4A
// copies once the call is filed. Before a call is processed, whichever path hands it over (a
// stop, held pieces filed on their own, a recovery, a retry, a merge), each track gets a lasting
// copy of its own ("meeting-mic.m4a", "meeting-system.m4a"), both beginning where the
// microphone does (the other side of a call joined later starts later in it), and the two are
// mixed ("call-mixed.m4a"), which the call is transcribed from and filed with. Every file is
// written through AudioMixer, so its name only ever holds a whole file.
//
// A rebuild finds the tracks again: a copy only when it opens as audio and lasts at least as
// long as the capture file it was made from (while that is still there), else the capture file.
//
// Blocking file work on the calling thread; no state; several calls may run at once on
// different capture folders.
class CallTracks {
public:
    static constexpr std::string_view micCaptureName = "audio.caf";
    static constexpr std::string_view systemCaptureName = "system.caf";
    static constexpr std::string_view micTrackName = "meeting-mic.m4a";
    static constexpr std::string_view systemTrackName = "meeting-system.m4a";
    static constexpr std::string_view mixName = "call-mixed.m4a";

    // What preparing a call made of it.
    struct Prepared {
        // The recording to process: its tracks the copies made (the capture files where a copy
        // failed), its audio their mix when the mix was made, else the track it had as audio.
        Recording recording;
        // The capture files the copies now hold, which may go once the call is filed: those
        // copied now, and those beside a whole copy made before.
        std::vector<platform::foundation::Url> heldMic;
        std::vector<platform::foundation::Url> heldSystem;
        // The system copy, which holds `heldSystem`.
        std::optional<platform::foundation::Url> systemTrack;
        bool mixed = false;
    };

    // A capture folder's tracks where they are; a system track only beside a microphone track.
    struct Found {
        std::optional<std::filesystem::path> mic;
        std::optional<std::filesystem::path> system;
    };

    // Whether the recording is a call not made ready yet: it has both tracks, and one of them
    // is its audio.
    static bool needsPreparing(const Recording& recording);
    // Copies each CAF track into the folder of the microphone track (the system track placed
    // at its start offset, which becomes 0), then mixes the two when they begin together. A
    // copy or a mix that fails leaves that part as it was; the mixer logs why through `log`.
    static Prepared prepare(Recording recording, const AudioMixer::LogCallback& log);

    // The microphone track: "meeting-mic.m4a" when it is whole, else "audio.caf"; the system
    // track the same way from "meeting-system.m4a" and "system.caf". A file that is not there
    // is no track.
    static Found inFolder(const std::filesystem::path& folder);
    // Whether `copy` opens as audio and, when `capture` is there, lasts at least as long as it
    // (less a twentieth of a second for the encoder's framing).
    static bool isWhole(const std::filesystem::path& copy, const std::filesystem::path& capture);
};

}  // namespace mirelo

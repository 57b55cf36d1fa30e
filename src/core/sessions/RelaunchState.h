#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "platform/foundation/Date.h"
#include "platform/foundation/Json.h"

namespace mirelo {

// The two files that carry a recording across a quit, crash or relaunch, both in one folder
// (the support folder): relaunch.json, the marker of the recording in progress with its
// heartbeat, and fragments.json, the pieces already recorded that wait to be stitched.
// Both are pretty-printed with sorted keys, "/" written as "\/", dates as ISO 8601 in UTC
// with whole seconds, and replaced atomically. No operation reports a failure or creates
// the folder: a file that cannot be written, read or removed is simply left as it was.
// Holds no state beyond the folder; every call reads or writes its file anew.
class RelaunchState {
public:
    // How long after its last heartbeat a marker is still trusted (600 s exactly still is).
    static constexpr double resumeWindow = 600;

    struct Marker {
        platform::foundation::Date startedAt;
        std::string title;
        bool isCall = false;
        platform::foundation::Date heartbeatAt;  // the last moment the recording was known to be live
        // The recording was started by another program's use of the microphone, so it ends when
        // that use does ("startedByMicActivity", written only when true, read leniently).
        bool startedByMicActivity = false;

        bool operator==(const Marker&) const = default;
        platform::foundation::Json toJson() const;
        static Marker fromJson(const platform::foundation::Json& json);  // throws JsonError
    };

    struct Fragment {
        platform::foundation::Date startedAt;
        std::string micAudioPath;  // a file-system path
        std::optional<std::string> systemAudioPath = std::nullopt;
        std::optional<double> systemAudioStartOffset = std::nullopt;  // seconds into the mic file
        // What the piece's own history row said, so that a piece filed on its own keeps it:
        // "title", "activeApp" (the app's name) and "isCall" (written only when true), each left
        // out when none and read leniently.
        std::optional<std::string> title = std::nullopt;
        std::optional<std::string> activeApp = std::nullopt;
        bool isCall = false;

        bool operator==(const Fragment&) const = default;
        platform::foundation::Json toJson() const;
        static Fragment fromJson(const platform::foundation::Json& json);  // throws JsonError
    };

    explicit RelaunchState(std::filesystem::path directory) : directory(std::move(directory)) {}
    static RelaunchState standard(std::filesystem::path directory) { return RelaunchState(std::move(directory)); }

    std::filesystem::path markerURL() const { return directory / "relaunch.json"; }
    std::filesystem::path fragmentsURL() const { return directory / "fragments.json"; }

    void writeMarker(const Marker& marker) const;
    // Moves the stored marker's heartbeat to `now`; without a readable marker nothing happens
    // (a heartbeat never creates the file).
    void heartbeat(platform::foundation::Date now = platform::foundation::Date::now()) const;
    std::optional<Marker> loadMarker() const;
    void clearMarker() const;
    // The marker when its heartbeat is at most `resumeWindow` before `now` (a heartbeat in
    // the future counts as fresh). A stale marker is deleted; a file that does not decode is
    // neither trusted nor deleted.
    std::optional<Marker> resumableMarker(platform::foundation::Date now) const;

    // The saved fragments whose microphone file still exists, in saved order. A file that
    // does not decode as a whole reads as none. The file itself is not rewritten.
    std::vector<Fragment> loadFragments() const;
    // Replaces fragments.json; an empty list deletes it.
    void saveFragments(const std::vector<Fragment>& fragments) const;

    std::filesystem::path directory;
};

}  // namespace mirelo

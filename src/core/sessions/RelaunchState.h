#pragma once

#include <filesystem>
#include <functional>
#include <optional>
#include <set>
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
// Holds no state beyond the folder and the marker it last wrote; every call reads or writes
// its file anew.
//
// Neither file is ever written over or removed while it does not read (damaged since it was
// written: by hand, by another program, by a write cut off): it is kept aside first
// (CorruptCopy, logged through `log`, reported to `onKeptAside`), and when no copy can be made
// it stays as it is.
class RelaunchState {
public:
    using Log = std::function<void(std::string)>;
    // The file, its copy, and why the file did not read.
    using KeptAside = std::function<void(const std::filesystem::path& file, const std::filesystem::path& copy,
                                         const std::string& reason)>;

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
        // The meeting app of the call the recording is, or took in ("callApp", its display
        // name, left out when none, read leniently).
        std::optional<std::string> callApp = std::nullopt;
        // The programs whose use of the microphone started the recording, by their binary names
        // ("startedByPrograms", left out when none, read leniently).
        std::vector<std::string> startedByPrograms = {};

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
        // The recording (its id) the piece is being filed with, while the stitching of its
        // pieces is under way ("filedAs", left out when none, read leniently): a piece no longer
        // held for the meeting in progress, that a start files with the others of that id.
        std::optional<std::string> filedAs = std::nullopt;

        bool operator==(const Fragment&) const = default;
        platform::foundation::Json toJson() const;
        static Fragment fromJson(const platform::foundation::Json& json);  // throws JsonError
    };

    explicit RelaunchState(std::filesystem::path directory, Log log = {})
        : directory(std::move(directory)), log(std::move(log)) {}
    static RelaunchState standard(std::filesystem::path directory) { return RelaunchState(std::move(directory)); }

    std::filesystem::path markerURL() const { return directory / "relaunch.json"; }
    std::filesystem::path fragmentsURL() const { return directory / "fragments.json"; }

    void writeMarker(const Marker& marker) const;
    // Moves the stored marker's heartbeat to `now`; without a readable marker nothing happens
    // (a heartbeat never creates the file), unless a marker that is there does not decode
    // while this value wrote one that was not cleared since: that one goes back with the new
    // heartbeat (the damaged file kept aside first).
    void heartbeat(platform::foundation::Date now = platform::foundation::Date::now()) const;
    std::optional<Marker> loadMarker() const;
    void clearMarker() const;
    // The marker when its heartbeat is at most `resumeWindow` before `now` (a heartbeat in
    // the future counts as fresh). A stale marker is deleted; a file that does not decode is
    // neither trusted nor deleted.
    std::optional<Marker> resumableMarker(platform::foundation::Date now) const;

    // Why relaunch.json, when it is there, does not decode as a marker (in words: "it is not
    // valid JSON (…)", "it is empty", or the member at fault); none when it does or is missing.
    std::optional<std::string> markerDamage() const;

    // The saved fragments whose microphone file still exists, in saved order. A file that
    // does not decode as a whole reads as none. The file itself is not rewritten.
    std::vector<Fragment> loadFragments() const;
    // fragments.json as a start finds it: the fragments loadFragments gives, or, when the file
    // is there but does not decode as a whole, why (`damage`) and the elements that still
    // decode on their own (those whose microphone file exists).
    struct HeldPieces {
        std::vector<Fragment> fragments;
        std::optional<std::string> damage;
        // When the file was last written (none: unknown): the held pieces had all ended by then.
        std::optional<platform::foundation::Date> writtenAt;
    };
    HeldPieces readFragments() const;
    // Replaces fragments.json; an empty list deletes it.
    void saveFragments(const std::vector<Fragment>& fragments) const;

    // Keeps one of the two files aside as it is (CorruptCopy at `moment`) and removes it, so
    // that a damaged file is neither lost nor read again. The copy; none (the file left as it
    // is) when it cannot be made, or when there is no file.
    std::optional<std::filesystem::path> setAside(const std::filesystem::path& file, const std::string& reason,
                                                  platform::foundation::Date moment) const;

    std::filesystem::path directory;
    Log log;
    KeptAside onKeptAside;

private:
    // The marker in force: the last one written here and not cleared since.
    mutable std::optional<Marker> written_;

    void write(const std::filesystem::path& file, const platform::foundation::Json& json) const;
    void remove(const std::filesystem::path& file) const;
    // Why the bytes of one of the two files (by its path) do not read as that file.
    static std::optional<std::string> lossOf(const std::filesystem::path& file, const std::string& bytes);
};

}  // namespace mirelo

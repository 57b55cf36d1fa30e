#pragma once

#include <cstddef>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/speakers/SpeakerProfile.h"
#include "core/speakers/SpeakerSuggestion.h"
#include "core/speakers/StoreBinding.h"
#include "core/speakers/detail/FileShape.h"
#include "core/speakers/detail/OwnedFile.h"
#include "platform/foundation/Date.h"
#include "platform/foundation/Uuid.h"

namespace mirelo {

// The remembered voices: owns speakers.json, reads it once when made and rewrites it whole
// after every change that alters something (each change returns after that write).
//
// Everyone in the process who reads or changes a voice file shares its one store, `shared(url)`,
// so no writer puts an older copy over another's changes. Every call takes the store's lock, so
// any thread may use it; readers get copies.
//
// Names are compared case-insensitively, meeting ids exactly; lookups take the first match.
// Nothing throws. A file that loaded with loss (not JSON, a list that did not read), or that
// was damaged on disk since the store last read or wrote it, is copied aside before the next
// save replaces it, and the bound owner is told (bind); a failed save and a refused non-finite
// embedding are logged as one line beginning "voices: ". Audio clips belong to the callers:
// the store keeps their paths and deletes a clip only when the full pending list drops it, and
// then only a clip inside the voices/ folder beside the voice file (any other is logged). A
// voice confirmed from a suggestion whose clip lies outside that folder (a path read from a
// damaged or copied file) keeps a copy made in voices/enrolled/, or no sample (sampleOf).
class SpeakerProfileStore {
public:
    using LogSink = std::function<void(std::string)>;
    using Clock = std::function<platform::foundation::Date()>;

    static constexpr size_t maxPendingSuggestions = 24;
    static constexpr size_t maxSamplesPerProfile = 20;
    static constexpr size_t maxDeclinedEmbeddings = 100;  // after a decline by id
    static constexpr float declinedSimilarityThreshold = 0.75f;

    // The process's one store of the file, made on the first call and kept for the life of the
    // process. Any spelling of the same path gives the same store. The first call's sink takes
    // the store's lines while no owner is bound, for the whole process: give one that lives as
    // long (the app's log), and bind() the sink of an owner that comes and goes.
    static std::shared_ptr<SpeakerProfileStore> shared(const std::filesystem::path& url, LogSink log = {});

    // A store of its own (tests, tools). Loads the file; a missing or unreadable one gives
    // empty lists. `now` dates samples, suggestions and profile changes.
    explicit SpeakerProfileStore(std::filesystem::path url, LogSink log = {},
                                 Clock now = platform::foundation::Date::now);

    SpeakerProfileStore(const SpeakerProfileStore&) = delete;
    SpeakerProfileStore& operator=(const SpeakerProfileStore&) = delete;

    const std::filesystem::path& url() const { return file_.url(); }

    // Binds an owner's listener to the store's log lines and to the damaged files it keeps
    // aside, until the binding goes (see StoreBinding). Any thread.
    StoreBinding bind(StoreBinding::Listener listener) { return file_.bind(std::move(listener)); }
    // Why bytes of a voice file do not load in full (what of them a store leaves out); none
    // when they do.
    static std::optional<std::string> lossOf(const std::string& bytes);

    std::vector<SpeakerProfile> profiles() const;        // file order
    std::vector<SpeakerSuggestion> suggestions() const;  // oldest first
    std::optional<SpeakerProfile> profile(std::string_view named) const;
    std::optional<SpeakerSuggestion> suggestion(std::string_view named) const;
    std::optional<SpeakerSuggestion> suggestion(const platform::foundation::Uuid& id) const;
    std::optional<SpeakerProfile> selfProfile() const;

    // Adds a sample under the name (a new profile when none matches; an existing profile keeps
    // its name and isSelf). A sample of the same meeting is replaced in place; beyond 20 the
    // oldest go. Present clip path and affiliation replace the profile's. Undoes declines of
    // the name. Always saves. False, with nothing changed, for an embedding that holds a
    // non-finite value.
    bool enroll(std::string_view name, const std::vector<float>& embedding, bool isSelf = false,
                const std::optional<std::string>& sampleAudioPath = std::nullopt,
                const std::optional<std::string>& affiliation = std::nullopt,
                const std::optional<std::string>& meetingID = std::nullopt);

    // Takes the first sample of that meeting out of the profile; a profile left without
    // samples is removed. Saves only when a sample was removed.
    std::optional<VoiceSample> removeSample(std::string_view fromProfileNamed, std::string_view meetingID);

    // Sets the trimmed affiliation (blank clears it). Saves only when the profile exists.
    void setAffiliation(std::string_view name, std::string_view to);

    // Takes the profile out (declines and clip stay). Saves only when one was removed.
    std::optional<SpeakerProfile> remove(std::string_view name);

    // Queues a new voice unless its name (untrimmed, when it is not blank) is already a
    // profile, a pending suggestion or a declined name, or its voice is at cosine 0.75 or more
    // to a declined one. Beyond 24 pending, the oldest unnamed suggestion (else the oldest) is
    // dropped and its clip deleted. The new suggestion's id; none when it is not queued, when
    // the limit dropped it at once, or when the embedding holds a non-finite value.
    std::optional<platform::foundation::Uuid> suggest(
        std::string_view name, std::string_view label, const std::vector<float>& embedding,
        std::string_view sourceTitle, const std::optional<std::string>& sampleAudioPath = std::nullopt,
        const std::optional<std::string>& affiliation = std::nullopt,
        const std::optional<std::string>& meetingName = std::nullopt,
        const std::optional<platform::foundation::Date>& meetingDate = std::nullopt,
        const std::optional<std::string>& recordingID = std::nullopt);

    // Takes the suggestion off the list and enrolls its voice under `as` (trimmed; blank keeps
    // the suggestion's name), with the given affiliation (else the suggestion's; trimmed, blank
    // means none), the given clip path (else the suggestion's, through sampleOf) and its
    // recording as the meeting.
    std::optional<SpeakerSuggestion> confirmSuggestion(
        const platform::foundation::Uuid& id, std::string_view as,
        const std::optional<std::string>& affiliation = std::nullopt,
        const std::optional<std::string>& enrolledSamplePath = std::nullopt);

    // Takes the suggestion off the list; a named one's name joins the declined names, its voice
    // the declined voices (the last 100 kept). The clip is left to the caller.
    std::optional<SpeakerSuggestion> declineSuggestion(const platform::foundation::Uuid& id);

    // Name-keyed forms for callers that know a suggestion only by its name. Confirming uses the
    // suggestion's own affiliation. Resolving enrolls under the suggestion's own name (no
    // affiliation, no meeting) or declines it: its name joins the declined names whatever it
    // holds and its voice the declined voices, without the limit of 100.
    std::optional<SpeakerSuggestion> confirmSuggestion(
        std::string_view originalName, std::string_view as,
        const std::optional<std::string>& enrolledSamplePath = std::nullopt);
    std::optional<SpeakerSuggestion> resolveSuggestion(
        std::string_view name, bool accept, const std::optional<std::string>& enrolledSamplePath = std::nullopt);

    // A clip path read from speakers.json may name any file of the user (the file can be
    // damaged or copied from another machine). A clip is deleted or moved only when it lies
    // inside the app's own voices/ folder beside the voice file, its folders resolved: the
    // resolved path of such a clip (a link itself, never its target), else none, and a file
    // that exists elsewhere is left alone with a log line.
    std::optional<std::filesystem::path> ownClip(const std::string& clip) const;
    // Deletes the clip when it is the app's own (see ownClip).
    void removeClip(const std::string& clip) const;
    // The clip as a voice's sample: itself when it lies inside voices/, else a copy made in
    // voices/enrolled/ under the voice's name (letters, digits, "-" and "_"), eight random
    // characters and the clip's extension; none, logged, when it cannot be copied.
    std::optional<std::string> sampleOf(const std::string& clip, std::string_view voice) const;

private:
    // The clip resolved as ownClip resolves it when it lies inside voices/, whether or not a
    // file is there; never logs.
    std::optional<std::filesystem::path> insideVoices(const std::string& clip) const;
    void load();
    void save();
    bool enrollLocked(std::string_view name, const std::vector<float>& embedding, bool isSelf,
                      const std::optional<std::string>& sampleAudioPath, const std::optional<std::string>& affiliation,
                      const std::optional<std::string>& meetingID);
    void confirmLocked(const SpeakerSuggestion& suggestion, std::string_view as,
                       const std::optional<std::string>& affiliation,
                       const std::optional<std::string>& enrolledSamplePath);
    void dropSuggestion(size_t index);
    std::vector<SpeakerProfile>::iterator findProfile(std::string_view name);
    std::vector<SpeakerSuggestion>::iterator findSuggestion(std::string_view name);
    std::vector<SpeakerSuggestion>::iterator findSuggestion(const platform::foundation::Uuid& id);

    mutable std::mutex lock_;
    detail::OwnedFile file_;
    detail::FileShape shape_;
};

}  // namespace mirelo

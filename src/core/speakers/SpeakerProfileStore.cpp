/*
 * Holds the content of the voice file in memory and writes it back whole after a change. Calls
 * that read or change the lists take the lock first; the private helpers they use expect it to be
 * held already, since a std::mutex cannot be locked twice by one thread. A pending suggestion ends
 * either as a sample in a profile, by way of confirmLocked and enrollLocked, or in the declined
 * lists, which suggest checks before it queues a voice. Stored clip paths pass through
 * insideVoices before a file is deleted.
 */
#include "core/speakers/SpeakerProfileStore.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <exception>
#include <system_error>

#include "core/config/detail/JsonProblem.h"
#include "core/speakers/VoiceMath.h"
#include "core/speakers/detail/SharedStores.h"
#include "core/speakers/detail/SpeakerJson.h"
#include "core/speakers/detail/SpeakerText.h"
#include "platform/foundation/FileCopy.h"
#include "platform/foundation/FileError.h"
#include "platform/foundation/Json.h"
#include "platform/foundation/JsonError.h"

namespace mirelo {

using detail::SpeakerJson;
using detail::SpeakerText;
using platform::foundation::Date;
using platform::foundation::FileCopy;
using platform::foundation::FileError;
using platform::foundation::JsonText;
using platform::foundation::Uuid;

namespace {

// A copy of the first element that matches.
template <typename T, typename Matches>
std::optional<T> firstWhere(const std::vector<T>& list, Matches matches) {
    // The result is a copy, so it stays valid after the caller releases the lock and the list
    // changes.
    const auto found = std::find_if(list.begin(), list.end(), matches);
    if (found == list.end()) return std::nullopt;
    return *found;
}

// Text that trims to nothing becomes none, so callers need to test only for presence, not for an
// empty string as well.
std::optional<std::string> trimmedOrNone(const std::optional<std::string>& text) {
    if (!text) return std::nullopt;
    std::string trimmed = SpeakerText::trimmedLines(*text);
    if (trimmed.empty()) return std::nullopt;
    return trimmed;
}

}  // namespace

std::shared_ptr<SpeakerProfileStore> SpeakerProfileStore::shared(const std::filesystem::path& url, LogSink log) {
    return detail::SharedStores<SpeakerProfileStore>::get(url, std::move(log));
}

namespace {

// What the bytes of speakers.json hold, as far as they read, and why they do not read in full.
std::optional<std::string> readShape(const std::string& bytes, Date readAt, detail::FileShape& shape) {
    // An optional lets the parsed value outlive the try block, which covers the parse alone.
    std::optional<platform::foundation::Json> json;
    try {
        json = JsonText::parse(bytes);
    } catch (const platform::foundation::JsonError& error) {
        return detail::jsonProblem(bytes, error);  // where the text goes wrong, in words
    }
    // An array or a bare number is valid JSON but has no members to decode. `shape` is left as it
    // was passed in, which on loading means empty lists.
    if (!json->is_object()) return "not a JSON object";
    std::vector<std::string> unreadable;
    // A partial loss still fills `shape` with what could be read; the reason returned below is
    // then a warning and not a sign that nothing loaded.
    shape = detail::FileShape::decode(*json, readAt, unreadable);
    if (unreadable.empty()) return std::nullopt;
    std::string reason = "unreadable: ";
    // The separator goes before each entry but the first: entries "a" and "b" give "unreadable: a,
    // b".
    for (size_t i = 0; i < unreadable.size(); ++i) reason += (i ? ", " : "") + unreadable[i];
    return reason;
}

}  // namespace

// `lossOf` is handed to file_ so that it can judge bytes by the same reading that load() uses.
// load() runs in the body, when both file_ and shape_ have been constructed.
SpeakerProfileStore::SpeakerProfileStore(std::filesystem::path url, LogSink log, Clock now)
    : file_(std::move(url), "voices", std::move(log), std::move(now), lossOf) {
    load();
}

void SpeakerProfileStore::load() {
    const auto bytes = file_.read();
    if (!bytes) return;
    // shape_ takes whatever was readable even when a reason comes back. The loss is marked here,
    // before any save can replace the file.
    if (auto reason = readShape(*bytes, file_.now(), shape_)) file_.markLoss(std::move(*reason));
}

std::optional<std::string> SpeakerProfileStore::lossOf(const std::string& bytes) {
    // Only the reason matters here, so the decoded lists are thrown away. This is a static method
    // without a store's clock, hence Date::now().
    detail::FileShape ignored;
    return readShape(bytes, Date::now(), ignored);
}

// Callers hold the lock and have already changed shape_. Encoding finishes in memory before the
// file is touched, so an encoding error leaves the file on disk as it was; the change then stays
// in memory and is written by the next save that succeeds.
void SpeakerProfileStore::save() {
    std::string bytes;
    try {
        bytes = shape_.encode();
    } catch (const std::exception& error) {
        file_.logSaveFailure(error.what());
        return;
    }
    file_.write(bytes);
}

// MARK: Reading

std::vector<SpeakerProfile> SpeakerProfileStore::profiles() const {
    // The lock is mutable so that const readers can take it, and the list is copied while it is
    // held.
    std::lock_guard guard(lock_);
    return shape_.profiles;
}

std::vector<SpeakerSuggestion> SpeakerProfileStore::suggestions() const {
    std::lock_guard guard(lock_);
    return shape_.suggestions;
}

std::optional<SpeakerProfile> SpeakerProfileStore::profile(std::string_view named) const {
    std::lock_guard guard(lock_);
    return firstWhere(shape_.profiles, [&](const auto& p) { return SpeakerText::sameName(p.name, named); });
}

std::optional<SpeakerSuggestion> SpeakerProfileStore::suggestion(std::string_view named) const {
    std::lock_guard guard(lock_);
    return firstWhere(shape_.suggestions, [&](const auto& s) { return SpeakerText::sameName(s.name, named); });
}

std::optional<SpeakerSuggestion> SpeakerProfileStore::suggestion(const Uuid& id) const {
    std::lock_guard guard(lock_);
    return firstWhere(shape_.suggestions, [&](const auto& s) { return s.id == id; });
}

std::optional<SpeakerProfile> SpeakerProfileStore::selfProfile() const {
    std::lock_guard guard(lock_);
    // Should several profiles carry the flag, the first in list order wins.
    return firstWhere(shape_.profiles, [](const auto& p) { return p.isSelf; });
}

// Returns a position in the live list, or end() when no name matches. The caller must hold the
// lock, and must not use the iterator after the list has grown or shrunk.
std::vector<SpeakerProfile>::iterator SpeakerProfileStore::findProfile(std::string_view name) {
    return std::find_if(shape_.profiles.begin(), shape_.profiles.end(),
                        [&](const auto& p) { return SpeakerText::sameName(p.name, name); });
}

std::vector<SpeakerSuggestion>::iterator SpeakerProfileStore::findSuggestion(std::string_view name) {
    return std::find_if(shape_.suggestions.begin(), shape_.suggestions.end(),
                        [&](const auto& s) { return SpeakerText::sameName(s.name, name); });
}

// Several suggestions with blank names can be pending at once, so the id is what tells them apart.
std::vector<SpeakerSuggestion>::iterator SpeakerProfileStore::findSuggestion(const Uuid& id) {
    return std::find_if(shape_.suggestions.begin(), shape_.suggestions.end(),
                        [&](const auto& s) { return s.id == id; });
}

// MARK: Profiles

bool SpeakerProfileStore::enroll(std::string_view name, const std::vector<float>& embedding, bool isSelf,
                                 const std::optional<std::string>& sampleAudioPath,
                                 const std::optional<std::string>& affiliation,
                                 const std::optional<std::string>& meetingID) {
    std::lock_guard guard(lock_);
    // The work sits in enrollLocked so that confirming a suggestion, which already holds the lock,
    // can enroll without locking again.
    return enrollLocked(name, embedding, isSelf, sampleAudioPath, affiliation, meetingID);
}

bool SpeakerProfileStore::enrollLocked(std::string_view name, const std::vector<float>& embedding, bool isSelf,
                                       const std::optional<std::string>& sampleAudioPath,
                                       const std::optional<std::string>& affiliation,
                                       const std::optional<std::string>& meetingID) {
    // Checked before any list changes, because SpeakerProfile::toJson throws on a non-finite value
    // and a stored one would get in the way of saving.
    if (!SpeakerJson::isFinite(embedding)) {
        file_.log("voices: refused a voice sample for \"" + std::string(name) +
                  "\": its embedding holds a value that is not a finite number");
        return false;
    }
    // One reading of the clock dates both the sample and the profile.
    const Date now = file_.now();
    VoiceSample sample{meetingID, embedding, now};
    auto profile = findProfile(name);
    if (profile != shape_.profiles.end()) {
        auto& samples = profile->samples;
        // end() stands for "nothing to replace". Without a meeting id it stays so, and two such
        // enrolments leave two samples.
        auto same = samples.end();
        if (meetingID)
            same = std::find_if(samples.begin(), samples.end(), [&](const VoiceSample& s) {
                // A stored sample without a meeting id is never replaced, whatever id is passed.
                return s.meetingID && SpeakerText::sameText(*s.meetingID, *meetingID);
            });
        // A replacement keeps the old sample's place in the list, and the trimming below goes by
        // place, not by date.
        if (same != samples.end()) *same = std::move(sample);
        else samples.push_back(std::move(sample));
        // Drops from the front until 20 remain: with 21 samples, end - 20 is begin + 1, so one
        // goes. The size test also keeps the subtraction from reaching before the start of a
        // shorter list.
        if (samples.size() > maxSamplesPerProfile)
            samples.erase(samples.begin(), samples.end() - static_cast<std::ptrdiff_t>(maxSamplesPerProfile));
        profile->updatedAt = now;
        if (sampleAudioPath) profile->sampleAudioPath = sampleAudioPath;
        if (affiliation) profile->affiliation = affiliation;
    } else {
        // The braces fill SpeakerProfile by position, so they depend on the order in which its
        // members are declared. The name is stored as passed, untrimmed.
        shape_.profiles.push_back({std::string(name), {std::move(sample)}, isSelf, now, sampleAudioPath, affiliation});
    }
    // If the declined name stayed, suggest would still refuse it after this profile was removed.
    // Declined embeddings are not touched, since they are not tied to a name.
    std::erase_if(shape_.declinedNames,
                  [&](const std::string& declined) { return SpeakerText::sameName(declined, name); });
    save();
    return true;
}

std::optional<VoiceSample> SpeakerProfileStore::removeSample(std::string_view fromProfileNamed,
                                                             std::string_view meetingID) {
    std::lock_guard guard(lock_);
    auto profile = findProfile(fromProfileNamed);
    if (profile == shape_.profiles.end()) return std::nullopt;
    auto& samples = profile->samples;
    auto sample = std::find_if(samples.begin(), samples.end(), [&](const VoiceSample& s) {
        // Samples without a meeting id cannot be taken out this way.
        return s.meetingID && SpeakerText::sameText(*s.meetingID, meetingID);
    });
    if (sample == samples.end()) return std::nullopt;
    // The sample must be moved out before the erase, which destroys its place in the list.
    VoiceSample removed = std::move(*sample);
    samples.erase(sample);
    // Erasing the profile also ends the life of `samples`, so neither it nor `profile` may be used
    // after this line.
    if (samples.empty()) shape_.profiles.erase(profile);
    else profile->updatedAt = file_.now();
    save();
    return removed;
}

void SpeakerProfileStore::setAffiliation(std::string_view name, std::string_view to) {
    std::lock_guard guard(lock_);
    auto profile = findProfile(name);
    if (profile == shape_.profiles.end()) return;
    profile->affiliation = trimmedOrNone(std::string(to));
    profile->updatedAt = file_.now();
    save();
}

std::optional<SpeakerProfile> SpeakerProfileStore::remove(std::string_view name) {
    std::lock_guard guard(lock_);
    auto profile = findProfile(name);
    if (profile == shape_.profiles.end()) return std::nullopt;
    SpeakerProfile removed = std::move(*profile);
    shape_.profiles.erase(profile);
    save();
    return removed;
}

// MARK: Suggestions

std::optional<Uuid> SpeakerProfileStore::suggest(std::string_view name, std::string_view label,
                                                 const std::vector<float>& embedding, std::string_view sourceTitle,
                                                 const std::optional<std::string>& sampleAudioPath,
                                                 const std::optional<std::string>& affiliation,
                                                 const std::optional<std::string>& meetingName,
                                                 const std::optional<Date>& meetingDate,
                                                 const std::optional<std::string>& recordingID) {
    std::lock_guard guard(lock_);
    if (!SpeakerJson::isFinite(embedding)) {
        file_.log("voices: refused a suggested voice (" + std::string(label) + " of \"" + std::string(sourceTitle) +
                  "\"): its embedding holds a value that is not a finite number");
        return std::nullopt;
    }
    // The name tests use the name as passed; only whether it is blank looks at it trimmed.
    if (!SpeakerText::trimmedSpaces(name).empty()) {
        // These three tests apply to named voices only; a blank name would otherwise clash with
        // the other unnamed suggestions.
        if (findProfile(name) != shape_.profiles.end()) return std::nullopt;
        if (findSuggestion(name) != shape_.suggestions.end()) return std::nullopt;
        if (std::any_of(shape_.declinedNames.begin(), shape_.declinedNames.end(),
                        [&](const std::string& declined) { return SpeakerText::sameName(declined, name); }))
            return std::nullopt;
    }
    // Applies to named and unnamed voices alike, so a declined voice does not come back under a
    // new name. At the threshold of 0.75, a cosine of 0.80 is refused and 0.74 is queued.
    if (std::any_of(shape_.declinedEmbeddings.begin(), shape_.declinedEmbeddings.end(), [&](const auto& declined) {
            return VoiceMath::cosine(declined, embedding) >= declinedSimilarityThreshold;
        }))
        return std::nullopt;

    SpeakerSuggestion suggestion{Uuid::random(), std::string(name), std::string(label), embedding,
                                 std::string(sourceTitle), file_.now(), sampleAudioPath, affiliation,
                                 meetingName, meetingDate, recordingID};
    // The id is copied first because the suggestion is moved into the list on the next line.
    const Uuid id = suggestion.id;
    shape_.suggestions.push_back(std::move(suggestion));

    // One entry was added, so dropping one is enough: 25 becomes 24.
    if (shape_.suggestions.size() > maxPendingSuggestions) {
        const auto& list = shape_.suggestions;
        const auto unnamed = std::find_if(list.begin(), list.end(), [](const auto& s) { return !s.isNamed(); });
        // The oldest unnamed entry goes first, else index 0. With 24 named entries and a new
        // unnamed one, the new one is the only match, at index 24, and is dropped itself.
        const size_t index = unnamed == list.end() ? 0 : static_cast<size_t>(unnamed - list.begin());
        // Must be worked out before the drop, because `list` refers to the live list and shrinks
        // with it. In the example above 24 + 1 equals 25, so this is true.
        const bool droppedAtOnce = index + 1 == list.size();
        dropSuggestion(index);
        // The pending list is as it was before the call (less the new voice's clip): nothing
        // was queued, so there is no id to hand out and nothing to save.
        if (droppedAtOnce) return std::nullopt;
    }
    save();
    return id;
}

void SpeakerProfileStore::dropSuggestion(size_t index) {
    // A copy, not a reference: the erase below destroys the suggestion that holds the path.
    const std::optional<std::string> clip = shape_.suggestions[index].sampleAudioPath;
    shape_.suggestions.erase(shape_.suggestions.begin() + static_cast<std::ptrdiff_t>(index));
    if (clip) removeClip(*clip);
}

// Compares resolved paths, so neither ".." nor a linked folder can lead out of voices/. With the
// voice file at /data/speakers.json, /data/voices/enrolled/a.wav gives "enrolled/a.wav" and is
// accepted, while /data/voices/../a.wav gives "../a.wav" and is refused. weakly_canonical also
// accepts paths whose last parts do not exist.
std::optional<std::filesystem::path> SpeakerProfileStore::insideVoices(const std::string& clip) const {
    namespace fs = std::filesystem;
    std::error_code error;
    const fs::path voices = fs::weakly_canonical(url().parent_path() / "voices", error);
    const fs::path given(clip);
    // The clip's folders are resolved, the clip itself is not: a link is removed, never its target.
    const fs::path folder = given.has_parent_path() ? fs::weakly_canonical(given.parent_path(), error) : fs::path();
    const fs::path resolved = folder / given.filename();
    const fs::path inside = resolved.lexically_relative(voices);
    // A relative path is refused because its meaning depends on the current directory. "." is the
    // voices folder itself. The test for an empty `inside` must come before *inside.begin(), which
    // needs at least one element.
    const bool own = !error && given.is_absolute() && !given.filename().empty() && !inside.empty() &&
                     *inside.begin() != ".." && *inside.begin() != ".";
    if (!own) return std::nullopt;
    return resolved;
}

std::optional<std::filesystem::path> SpeakerProfileStore::ownClip(const std::string& clip) const {
    namespace fs = std::filesystem;
    std::error_code error;
    const auto own = insideVoices(clip);
    // symlink_status looks at the link itself, so a link whose target is gone still counts. For a
    // path outside voices/, the raw path is checked only to decide whether there is something to
    // log.
    const auto status = fs::symlink_status(own ? *own : fs::path(clip), error);
    if (!own || !(fs::is_regular_file(status) || fs::is_symlink(status))) {
        // A clip that does not exist gives none without a log line. A folder is refused even
        // inside voices/.
        if (fs::exists(status))
            file_.log("voices: left " + clip + " alone — a voice clip is deleted or moved only inside " +
                      fs::weakly_canonical(url().parent_path() / "voices", error).string());
        return std::nullopt;
    }
    return own;
}

std::optional<std::string> SpeakerProfileStore::sampleOf(const std::string& clip, std::string_view voice) const {
    namespace fs = std::filesystem;
    // The path comes back as given, not in its resolved form.
    if (insideVoices(clip)) return clip;
    std::string slug;
    // Each other byte becomes "-": "Dr. X" gives "Dr--X". The loop uses unsigned char because
    // isalnum is undefined for negative values.
    for (const unsigned char c : std::string(voice))
        slug.push_back(std::isalnum(c) || c == '-' || c == '_' ? static_cast<char>(c) : '-');
    // The file name never starts with "-": "(guest)" becomes "-guest-" and then "voice-guest-". An
    // empty name becomes "voice".
    if (slug.empty() || slug.front() == '-') slug.insert(0, "voice");
    std::string extension = fs::path(clip).extension().string();
    // The size counts the dot, so ".flac" is kept and ".backup", with 7 characters, is dropped.
    // The check starts after the dot, and an empty extension must not step past its end.
    if (extension.size() > 6 || !std::all_of(extension.begin() + (extension.empty() ? 0 : 1), extension.end(),
                                             [](unsigned char c) { return std::isalnum(c) != 0; }))
        extension.clear();
    const fs::path folder = url().parent_path() / "voices" / "enrolled";
    // The random part keeps two samples of the same voice from sharing a file name.
    const fs::path copy = folder / (slug + "-" + Uuid::random().string().substr(0, 8) + extension);
    try {
        std::error_code error;
        // Follows links and refuses folders. ENOENT is used when the check fails without an error
        // code. The exception goes to the handler below, so a bad source and a failed copy end in
        // the same log line and none.
        if (!fs::is_regular_file(fs::path(clip), error)) throw FileError("read", clip, error ? error.value() : ENOENT);
        // Comes after the source check, so a missing clip does not leave a new empty folder
        // behind.
        fs::create_directories(folder);
        FileCopy::make(clip, copy);
    } catch (const std::exception& error) {
        file_.log("voices: kept no sample for \"" + std::string(voice) + "\" from " + clip +
                  " \u2014 it lies outside the voices folder and could not be copied in (" + error.what() + ")");
        return std::nullopt;
    }
    file_.log("voices: copied the sample for \"" + std::string(voice) + "\" into " + copy.string() + " (" + clip +
              " lies outside the voices folder)");
    return copy.string();
}

void SpeakerProfileStore::removeClip(const std::string& clip) const {
    if (const auto own = ownClip(clip)) {
        // A clip that cannot be removed stays on disk without an exception or a log line.
        std::error_code ignored;
        std::filesystem::remove(*own, ignored);
    }
}

// The caller holds the lock and has already taken the suggestion off the pending list. The save in
// enrollLocked writes that removal and the new sample together.
void SpeakerProfileStore::confirmLocked(const SpeakerSuggestion& suggestion, std::string_view as,
                                        const std::optional<std::string>& affiliation,
                                        const std::optional<std::string>& enrolledSamplePath) {
    std::string name = SpeakerText::trimmedLines(as);
    if (name.empty()) name = suggestion.name;
    // A given but blank affiliation does not fall back to the suggestion's. It becomes none, and
    // enrollLocked then leaves an existing profile's affiliation as it was.
    const std::optional<std::string> chosenAffiliation =
        trimmedOrNone(affiliation ? affiliation : suggestion.affiliation);
    // The suggestion's own clip path was read from the voice file and may name any file: the
    // voice keeps a copy in voices/ instead, so its card never plays a file the app does not own.
    std::optional<std::string> clip = enrolledSamplePath;
    // Uses the final name, so the copied file is named after the voice as confirmed, not as
    // suggested.
    if (!clip && suggestion.sampleAudioPath) clip = sampleOf(*suggestion.sampleAudioPath, name);
    // With the recording as meeting id, confirming two suggestions of one recording under the same
    // name replaces the first sample instead of adding a second.
    enrollLocked(name, suggestion.embedding, false, clip, chosenAffiliation, suggestion.recordingID);
}

std::optional<SpeakerSuggestion> SpeakerProfileStore::confirmSuggestion(
    const Uuid& id, std::string_view as, const std::optional<std::string>& affiliation,
    const std::optional<std::string>& enrolledSamplePath) {
    std::lock_guard guard(lock_);
    auto found = findSuggestion(id);
    if (found == shape_.suggestions.end()) return std::nullopt;
    // Moved out before the erase because it is needed twice afterwards: for the enrolment and as
    // the return value.
    SpeakerSuggestion suggestion = std::move(*found);
    shape_.suggestions.erase(found);
    confirmLocked(suggestion, as, affiliation, enrolledSamplePath);
    return suggestion;
}

std::optional<SpeakerSuggestion> SpeakerProfileStore::declineSuggestion(const Uuid& id) {
    std::lock_guard guard(lock_);
    auto found = findSuggestion(id);
    if (found == shape_.suggestions.end()) return std::nullopt;
    SpeakerSuggestion suggestion = std::move(*found);
    shape_.suggestions.erase(found);
    if (suggestion.isNamed()) shape_.declinedNames.push_back(suggestion.name);
    // An empty embedding has nothing to compare a later voice with, so it is not kept. The names
    // and the embeddings are separate lists and do not run in step.
    if (!suggestion.embedding.empty()) {
        auto& declined = shape_.declinedEmbeddings;
        declined.push_back(suggestion.embedding);
        // Keeps the newest at the back: with 101 entries the first one goes.
        if (declined.size() > maxDeclinedEmbeddings)
            declined.erase(declined.begin(), declined.end() - static_cast<std::ptrdiff_t>(maxDeclinedEmbeddings));
    }
    save();
    return suggestion;
}

std::optional<SpeakerSuggestion> SpeakerProfileStore::confirmSuggestion(
    std::string_view originalName, std::string_view as, const std::optional<std::string>& enrolledSamplePath) {
    std::lock_guard guard(lock_);
    auto found = findSuggestion(originalName);
    if (found == shape_.suggestions.end()) return std::nullopt;
    SpeakerSuggestion suggestion = std::move(*found);
    shape_.suggestions.erase(found);
    // Passing no affiliation makes confirmLocked use the suggestion's own.
    confirmLocked(suggestion, as, std::nullopt, enrolledSamplePath);
    return suggestion;
}

std::optional<SpeakerSuggestion> SpeakerProfileStore::resolveSuggestion(
    std::string_view name, bool accept, const std::optional<std::string>& enrolledSamplePath) {
    std::lock_guard guard(lock_);
    auto found = findSuggestion(name);
    if (found == shape_.suggestions.end()) return std::nullopt;
    SpeakerSuggestion suggestion = std::move(*found);
    shape_.suggestions.erase(found);
    if (accept) {
        std::optional<std::string> clip = enrolledSamplePath;
        if (!clip && suggestion.sampleAudioPath) clip = sampleOf(*suggestion.sampleAudioPath, suggestion.name);
        // Without a meeting id the sample is appended and replaces none. Without an affiliation an
        // existing profile keeps its own. enrollLocked saves by itself, which is why only the
        // other branch calls save().
        enrollLocked(suggestion.name, suggestion.embedding, false, clip, std::nullopt, std::nullopt);
    } else {
        shape_.declinedNames.push_back(suggestion.name);
        if (!suggestion.embedding.empty()) shape_.declinedEmbeddings.push_back(suggestion.embedding);
        save();
    }
    return suggestion;
}

}  // namespace mirelo

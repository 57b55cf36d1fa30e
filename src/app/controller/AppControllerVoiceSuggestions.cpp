// Voice suggestions: the anonymous voices of a processed recording offered for naming, the
// clips kept with each meeting, and accepting or dismissing a suggestion.
#include <algorithm>
#include <filesystem>
#include <map>

#include "app/controller/AppController.h"
#include "core/audio/SpeakerTurns.h"
#include "core/speakers/Affiliation.h"
#include "engine/stages/AurivoxDiarizer.h"
#include "platform/foundation/CountText.h"
#include "platform/foundation/FileIO.h"
#include "platform/foundation/Json.h"
#include "platform/foundation/Text.h"

namespace mirelo {

namespace fs = std::filesystem;
using platform::foundation::FileIO;
using platform::foundation::Json;
using platform::foundation::JsonText;
using platform::foundation::Text;
using platform::foundation::Uuid;

namespace {

using Embeddings = std::map<std::string, std::vector<float>>;

// An unreadable file gives none instead of an exception, so harvesting treats a missing side file
// as missing data.
std::optional<Json> readJsonFile(const std::string& path) {
    try {
        return JsonText::tryParse(FileIO::read(path));
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

// All or nothing: {"A": [0.1, "x"]} gives none, not a shortened vector for A. An empty object is
// valid and gives an empty map, with which harvesting goes on.
std::optional<Embeddings> decodeEmbeddings(const Json& json) {
    if (!json.is_object()) return std::nullopt;
    Embeddings embeddings;
    for (const auto& [label, value] : json.items()) {
        if (!value.is_array()) return std::nullopt;
        std::vector<float> vector;
        for (const auto& number : value) {
            if (!number.is_number()) return std::nullopt;
            vector.push_back(number.get<float>());
        }
        embeddings.emplace(label, std::move(vector));
    }
    return embeddings;
}

// Label to text; anything that is not such an object gives an empty map.
std::map<std::string, std::string> decodeTexts(const std::optional<Json>& json) {
    std::map<std::string, std::string> texts;
    if (!json || !json->is_object()) return texts;
    for (const auto& [label, value] : json->items()) {
        // One value that is not text discards the entries already read, so callers never see half
        // a map.
        if (!value.is_string()) return {};
        texts.emplace(label, value.get<std::string>());
    }
    return texts;
}

// Tells an absent key from one stored with empty text: the latter is returned as a present, empty
// value.
std::optional<std::string> entry(const PipelineContext& context, const std::string& key) {
    const auto it = context.userInfo.find(key);
    if (it == context.userInfo.end()) return std::nullopt;
    return it->second;
}

// Letters, digits and "-" of the text; "voice" when nothing is left.
std::string keepLettersDigitsHyphens(const std::string& text) {
    // Dots and slashes are dropped, so a label such as "../x" becomes "x" and stays a single file
    // name inside its folder.
    std::string out;
    for (const char32_t scalar : Text::scalars(text))
        if (scalar == U'-' || Text::isLetter(scalar) || Text::isNumber(scalar)) Text::appendScalar(out, scalar);
    return out.empty() ? "voice" : out;
}

// Has to run before the filter above, which would drop the spaces: "Speaker 1" then becomes
// "Speaker-1" and not "Speaker1".
std::string spacesToHyphens(std::string text) {
    std::replace(text.begin(), text.end(), ' ', '-');
    return text;
}

// The pending and enrolled clip names: lower case.
std::string clipSlug(const std::string& text) { return keepLettersDigitsHyphens(spacesToHyphens(Text::lowercased(text))); }

// Reports failure only through its result, and callers then carry on without a clip. An old target
// is removed before the copy, so it may be gone even when false is returned.
bool copyReplacing(const fs::path& from, const fs::path& to) {
    std::error_code error;
    if (!fs::exists(from, error)) return false;
    fs::remove(to, error);
    return fs::copy_file(from, to, fs::copy_options::overwrite_existing, error) && !error;
}

}  // namespace

// Creates the folder on demand. A failure is ignored here and shows up later, when the copy or
// move into the folder fails.
fs::path AppController::voicesDir(const std::string& sub) const {
    const fs::path dir = supportDir_ / "voices" / sub;
    std::error_code ignored;
    fs::create_directories(dir, ignored);
    return dir;
}

// Turns the side data of a finished pipeline run into two things: suggestions for the anonymous
// voices and, when the history row is known, an attribution listing all voices of the meeting.
// Embeddings are required; names and clips are optional and may be missing for single labels.
void AppController::harvestVoiceSuggestions(const PipelineContext& context, const std::optional<Uuid>& recordID) {
    if (!config_.rememberVoices) return;
    const auto embeddingsKey = entry(context, "speakerEmbeddings");
    std::optional<Embeddings> embeddings;
    if (embeddingsKey)
        if (const auto json = readJsonFile(*embeddingsKey)) embeddings = decodeEmbeddings(*json);
    if (!embeddings) {
        log("voices: harvest skipped — no embeddings (key=" + embeddingsKey.value_or("nil") + ")");
        return;
    }

    std::vector<std::string> anonymous;
    for (const auto& [label, embedding] : *embeddings)
        if (SpeakerTurns::isAnonymousLabel(label)) anonymous.push_back(label);
    std::string joined;
    for (const auto& label : anonymous) joined += (joined.empty() ? "" : ", ") + label;  // the map keeps them sorted
    log("voices: harvest — " + platform::foundation::countText(static_cast<std::int64_t>(embeddings->size()), "voice", "voices") + ", " +
        std::to_string(anonymous.size()) +
        " anonymous: " + joined);

    // This entry holds the JSON text itself, whereas the embeddings and clips entries hold the
    // path of a JSON file.
    const auto namesText = entry(context, "speakerNames");
    const auto names = decodeTexts(namesText ? JsonText::tryParse(*namesText) : std::nullopt);
    const auto clipsKey = entry(context, "speakerClips");
    const auto clips = decodeTexts(clipsKey ? readJsonFile(*clipsKey) : std::nullopt);
    const std::string sourceTitle = entry(context, "summaryTitle").value_or("a recent meeting");
    const auto destination = context.routing ? std::optional<std::string>(context.routing->destination) : std::nullopt;
    const std::string suggested = Affiliation::suggested(destination, config_.homeOrganization);
    // An empty suggestion becomes none, so the store is not given an empty affiliation.
    const auto affiliation = suggested.empty() ? std::nullopt : std::optional<std::string>(suggested);
    const auto meetingName = entry(context, "meetingName");
    const auto meetingDate = context.recording.startedAt;
    const auto recordingText = recordID ? std::optional<std::string>(recordID->string()) : std::nullopt;

    auto& store = speakerStore();
    for (const auto& label : anonymous) {
        const auto nameIt = names.find(label);
        const std::string name = nameIt == names.end() ? "" : nameIt->second;
        std::optional<std::string> pending;
        if (const auto clip = clips.find(label); clip != clips.end()) {
            const std::string slug = clipSlug(name.empty() ? label : name);
            // The random part keeps voices of the same name apart: two called "Lee" get "lee-"
            // followed by eight different characters each.
            const fs::path target = voicesDir("pending") / (slug + "-" + Uuid::random().string().substr(0, 8) + ".m4a");
            if (copyReplacing(clip->second, target)) pending = target.string();
        }
        // The clip is copied first because the store is given the path of the copy. The lookup
        // cannot fail, as the anonymous labels were taken from this same map.
        const auto queued = store.suggest(name, label, embeddings->at(label), sourceTitle, pending, affiliation,
                                          meetingName, meetingDate, recordingText);
        log("voices: harvest " + label + " name=" + (name.empty() ? "(unnamed)" : name) +
            " clip=" + (pending ? "true" : "false") + " queued=" + (queued ? "true" : "false"));
        // Nothing was queued that refers to the copy, so it is deleted; otherwise it would stay in
        // the pending folder.
        if (!queued && pending) {
            std::error_code ignored;
            fs::remove(*pending, ignored);
        }
    }

    // recordingText is set exactly when recordID is, which makes the dereferences below valid.
    if (recordID) {
        MeetingAttribution attribution;
        attribution.recordingID = *recordingText;
        attribution.meetingName = meetingName;
        attribution.meetingDate = meetingDate;
        // The first Markdown file among the final paths counts as the transcript; without one the
        // path stays unset.
        for (const auto& path : context.finalPaths)
            if (path.pathExtension() == "md") {
                attribution.transcriptPath = path.path().string();
                break;
            }
        // Unlike the loop above, this one takes every voice, including named ones and the user's
        // own.
        for (const auto& [label, embedding] : *embeddings) {
            MeetingSpeaker speaker;
            speaker.label = label;
            speaker.embedding = embedding;
            speaker.isSelf = label == AurivoxDiarizer::selfName;
            if (const auto clip = clips.find(label); clip != clips.end()) {
                const fs::path target =
                    voicesDir("meetings/" + *recordingText) / (keepLettersDigitsHyphens(spacesToHyphens(label)) + ".m4a");
                // The folder belongs to one recording, so names need no random part, and
                // processing that recording again replaces its clips.
                if (copyReplacing(clip->second, target)) speaker.clipPath = target.string();
            }
            attribution.speakers.push_back(std::move(speaker));
        }
        attributionStore().record(std::move(attribution));
    }
    refreshVoiceSuggestions();
}

// With remembering switched off an empty list is published, but the store's suggestions are not
// deleted and reappear when it is on again.
void AppController::refreshVoiceSuggestions() {
    publish(voiceSuggestions_, config_.rememberVoices ? speakerStore().suggestions() : std::vector<SpeakerSuggestion>{});
}

// Filters the published list and not the store, so it is only as current as the last refresh. A
// name made of spaces counts as unnamed.
std::vector<SpeakerSuggestion> AppController::namedVoiceSuggestions() const {
    std::vector<SpeakerSuggestion> named;
    for (const auto& suggestion : voiceSuggestions_)
        if (!Text::trimmedHorizontalWhitespace(suggestion.name).empty()) named.push_back(suggestion);
    return named;
}

// Accepting moves the clip, then enrolls the voice under the given name; declining drops the
// suggestion and its clip. Name and affiliation are used only when accepting.
void AppController::resolveVoiceSuggestion(const Uuid& id, bool accept, const std::string& name,
                                           const std::optional<std::string>& affiliation) {
    auto& store = speakerStore();
    if (accept) {
        const std::string trimmed = Text::trimmed(name);
        // A blank name changes nothing: the suggestion stays queued and can be answered again.
        if (trimmed.empty()) return;
        std::optional<std::string> enrolled;
        // The stored clip path is moved only when it is the app's own clip; any other file
        // stays where it is (and is logged by the store).
        const auto suggestion = store.suggestion(id);
        const auto own = suggestion && suggestion->sampleAudioPath ? store.ownClip(*suggestion->sampleAudioPath)
                                                                   : std::nullopt;
        if (own) {
            const fs::path from = *own;
            // No random part here: "Lee" always maps to "lee.m4a", so a later enrolment under that
            // name replaces the earlier clip.
            const fs::path to = voicesDir("enrolled") / (clipSlug(trimmed) + ".m4a");
            std::error_code error;
            if (fs::exists(from, error)) {
                // When both paths are the same, removing the target would delete the very clip
                // being enrolled.
                if (from != to) fs::remove(to, error);
                error.clear();
                fs::rename(from, to, error);
                // A clip that cannot be moved stays where it is and serves as the sample.
                enrolled = error ? from.string() : to.string();
            }
        }
        // Comes after the move so that the store records where the clip ended up. Without an own,
        // existing clip the voice is enrolled with no sample path.
        store.confirmSuggestion(id, trimmed, affiliation, enrolled);
        log("voices: enrolled '" + trimmed + "'" + (affiliation ? " (" + *affiliation + ")" : std::string()));
    } else {
        // The suggestion leaves the store first and is handed back, which is how its clip path is
        // still known for the removal.
        if (const auto removed = store.declineSuggestion(id); removed && removed->sampleAudioPath)
            store.removeClip(*removed->sampleAudioPath);
        log("voices: dismissed a voice suggestion");
    }
    refreshVoiceSuggestions();
}

}  // namespace mirelo

// Speaker corrections: a meeting's speaker renamed or declared unknown, in the voice store,
// the meeting's note and its attribution; forgetting a voice; the affiliations offered.
#include <algorithm>
#include <filesystem>
#include <set>

#include "app/controller/AppController.h"
#include "core/audio/SpeakerTurns.h"
#include "platform/foundation/FileIO.h"
#include "platform/foundation/Text.h"

namespace mirelo {

namespace fs = std::filesystem;
using platform::foundation::FileIO;
using platform::foundation::Text;

namespace {

// The speaker at `position` while it still carries the label the caller showed.
const MeetingSpeaker* speakerAt(const MeetingAttribution& attribution, std::size_t position, const std::string& label) {
    if (position >= attribution.speakers.size()) return nullptr;
    const MeetingSpeaker& speaker = attribution.speakers[position];
    return speaker.label == label ? &speaker : nullptr;
}

}  // namespace

void AppController::rewriteSpeakerInNote(const MeetingAttribution& attribution, const std::string& from,
                                         const std::string& to) {
    if (!attribution.transcriptPath) return;
    const fs::path note(*attribution.transcriptPath);
    std::string text;
    try {
        text = FileIO::read(note);
    } catch (const std::exception&) {
        return;  // moved or deleted: only the stores are corrected
    }
    if (!Text::isValidUtf8(text)) return;
    const std::string renamed = SpeakerTurns::renameSpeaker(text, from, to);
    if (renamed == text) return;
    try {
        FileIO::writeAtomically(note, renamed);
    } catch (const std::exception&) {
        // The note stays as it was; the stores still change.
    }
}

void AppController::renameAttributedSpeaker(const std::string& recordingID, std::size_t position,
                                            const std::string& from, const std::string& to) {
    attributionStore().update(recordingID, [&](MeetingAttribution& attribution) {
        if (position < attribution.speakers.size() && attribution.speakers[position].label == from)
            attribution.speakers[position].label = to;
    });
}

void AppController::reassignSpeaker(const std::string& recordingID, std::size_t position, const std::string& label,
                                    const std::string& newName, const std::optional<std::string>& affiliation) {
    const auto attribution = attributionStore().attribution(recordingID);
    if (!attribution) return;
    const MeetingSpeaker* speaker = speakerAt(*attribution, position, label);
    if (!speaker || speaker->isSelf) return;
    const std::string name = Text::trimmed(newName);
    if (name.empty() || name == label) return;

    // A wrong match is undone, then the voice is taught under its right name.
    speakerStore().removeSample(label, recordingID);
    // The meeting's clip path was read from attributions.json: the voice keeps a clip of its own.
    const auto clip = speaker->clipPath ? speakerStore().sampleOf(*speaker->clipPath, name) : std::nullopt;
    speakerStore().enroll(name, speaker->embedding, false, clip, affiliation, recordingID);
    rewriteSpeakerInNote(*attribution, label, name);
    renameAttributedSpeaker(recordingID, position, label, name);
    log("voices: reassigned '" + label + "' \u2192 '" + name + "' in meeting " + recordingID);

    refreshVoiceSuggestions();
}

void AppController::markSpeakerUnknown(const std::string& recordingID, std::size_t position, const std::string& label) {
    const auto attribution = attributionStore().attribution(recordingID);
    if (!attribution) return;
    const MeetingSpeaker* speaker = speakerAt(*attribution, position, label);
    if (!speaker || speaker->isSelf || SpeakerTurns::isAnonymousLabel(label)) return;

    speakerStore().removeSample(label, recordingID);  // the voice itself stays remembered
    std::set<std::string> taken;
    for (const auto& other : attribution->speakers) taken.insert(other.label);
    int number = 1;
    while (taken.count("Speaker " + std::to_string(number))) ++number;
    const std::string anonymous = "Speaker " + std::to_string(number);

    rewriteSpeakerInNote(*attribution, label, anonymous);
    renameAttributedSpeaker(recordingID, position, label, anonymous);
    log("voices: demoted '" + label + "' \u2192 '" + anonymous + "' (not a known voice) in meeting " + recordingID);
    emit changed();
}

void AppController::removeVoiceProfile(const std::string& name) {
    const auto removed = speakerStore().remove(name);
    if (removed && removed->sampleAudioPath) speakerStore().removeClip(*removed->sampleAudioPath);
    log("voices: removed profile '" + name + "'");
    emit changed();
}

std::vector<std::string> AppController::knownAffiliations() {
    std::vector<std::string> candidates{config_.homeOrganization};
    for (const auto& profile : speakerStore().profiles())
        if (profile.affiliation) candidates.push_back(*profile.affiliation);
    std::vector<std::string> out;
    std::set<std::string> seen;
    for (const auto& candidate : candidates) {
        const std::string trimmed = Text::trimmed(candidate);
        if (trimmed.empty() || !seen.insert(Text::lowercased(trimmed)).second) continue;
        out.push_back(trimmed);
    }
    return out;
}

}  // namespace mirelo

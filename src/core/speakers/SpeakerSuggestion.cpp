/*
 * Turns one voice suggestion into its JSON object and back, and compares two suggestions field by
 * field. Reading throws at the first member that is missing or malformed, so a caller never
 * receives a half-filled suggestion. Writing leaves absent optional fields out instead of storing
 * null, and reading takes a missing one as no value, so absence survives a round trip.
 */
#include "core/speakers/SpeakerSuggestion.h"

#include "core/speakers/detail/SpeakerJson.h"
#include "core/speakers/detail/SpeakerText.h"
#include "platform/foundation/JsonError.h"
#include "platform/foundation/JsonRead.h"

namespace mirelo {

using detail::SpeakerJson;
using detail::SpeakerText;
using platform::foundation::Json;
using platform::foundation::JsonError;
using platform::foundation::JsonRead;
using platform::foundation::Uuid;

bool SpeakerSuggestion::isNamed() const { return !SpeakerText::trimmedSpaces(name).empty(); }

bool SpeakerSuggestion::operator==(const SpeakerSuggestion& other) const {
    // Text is compared by canonical equivalence, so "é" as one code point equals "e" plus a
    // combining accent. Embeddings need the same length and equal floats, so a NaN in one makes a
    // suggestion unequal even to itself.
    return id == other.id && SpeakerText::sameText(name, other.name) && SpeakerText::sameText(label, other.label) &&
           embedding == other.embedding && SpeakerText::sameText(sourceTitle, other.sourceTitle) &&
           suggestedAt == other.suggestedAt && SpeakerText::sameOptionalText(sampleAudioPath, other.sampleAudioPath) &&
           SpeakerText::sameOptionalText(affiliation, other.affiliation) &&
           SpeakerText::sameOptionalText(meetingName, other.meetingName) && meetingDate == other.meetingDate &&
           SpeakerText::sameOptionalText(recordingID, other.recordingID);
}

Json SpeakerSuggestion::toJson() const {
    Json json = Json::object();
    if (affiliation) json["affiliation"] = *affiliation;
    // Throws on NaN or infinity, in which case the caller gets no object at all.
    json["embedding"] = SpeakerJson::encodeEmbedding(embedding);
    json["id"] = id.string();
    json["label"] = label;
    if (meetingDate) json["meetingDate"] = SpeakerJson::encodeDate(*meetingDate);
    if (meetingName) json["meetingName"] = *meetingName;
    json["name"] = name;
    if (recordingID) json["recordingID"] = *recordingID;
    if (sampleAudioPath) json["sampleAudioPath"] = *sampleAudioPath;
    json["sourceTitle"] = sourceTitle;
    json["suggestedAt"] = SpeakerJson::encodeDate(suggestedAt);
    return json;
}

SpeakerSuggestion SpeakerSuggestion::fromJson(const Json& json) {
    JsonRead::requireObject(json, "A voice suggestion");
    SpeakerSuggestion suggestion;
    const auto id = Uuid::parse(JsonRead::required<std::string>(json, "id"));
    // A string that is present but does not parse as a UUID fails the whole read; no substitute id
    // is made.
    if (!id) throw JsonError("Member \"id\" is not a UUID");
    suggestion.id = *id;
    suggestion.name = JsonRead::required<std::string>(json, "name");
    suggestion.label = JsonRead::required<std::string>(json, "label");
    suggestion.embedding = SpeakerJson::requiredEmbedding(json, "embedding");
    suggestion.sourceTitle = JsonRead::required<std::string>(json, "sourceTitle");
    suggestion.suggestedAt = SpeakerJson::requiredDate(json, "suggestedAt");
    suggestion.sampleAudioPath = JsonRead::optional<std::string>(json, "sampleAudioPath");
    suggestion.affiliation = JsonRead::optional<std::string>(json, "affiliation");
    suggestion.meetingName = JsonRead::optional<std::string>(json, "meetingName");
    // Missing and null both give no date, but a value of another form throws instead of being
    // dropped.
    suggestion.meetingDate = SpeakerJson::optionalDate(json, "meetingDate");
    suggestion.recordingID = JsonRead::optional<std::string>(json, "recordingID");
    return suggestion;
}

}  // namespace mirelo

#include "core/speakers/MeetingAttribution.h"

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

bool MeetingAttribution::operator==(const MeetingAttribution& other) const {
    return SpeakerText::sameText(recordingID, other.recordingID) &&
           SpeakerText::sameOptionalText(meetingName, other.meetingName) && meetingDate == other.meetingDate &&
           SpeakerText::sameOptionalText(transcriptPath, other.transcriptPath) && speakers == other.speakers;
}

Json MeetingAttribution::toJson() const {
    Json json = Json::object();
    json["meetingDate"] = SpeakerJson::encodeDate(meetingDate);
    if (meetingName) json["meetingName"] = *meetingName;
    json["recordingID"] = recordingID;
    Json list = Json::array();
    for (const auto& speaker : speakers) list.push_back(speaker.toJson());
    json["speakers"] = std::move(list);
    if (transcriptPath) json["transcriptPath"] = *transcriptPath;
    return json;
}

MeetingAttribution MeetingAttribution::fromJson(const Json& json) {
    JsonRead::requireObject(json, "A meeting attribution");
    MeetingAttribution attribution;
    attribution.recordingID = JsonRead::required<std::string>(json, "recordingID");
    attribution.meetingName = JsonRead::optional<std::string>(json, "meetingName");
    attribution.meetingDate = SpeakerJson::requiredDate(json, "meetingDate");
    attribution.transcriptPath = JsonRead::optional<std::string>(json, "transcriptPath");
    const Json* speakers = JsonRead::find(json, "speakers");
    if (!speakers) throw JsonError("Member \"speakers\" is missing");
    if (!speakers->is_array()) throw JsonError("Member \"speakers\" is not a list");
    for (const auto& speaker : *speakers) attribution.speakers.push_back(MeetingSpeaker::fromJson(speaker));
    return attribution;
}

}  // namespace mirelo

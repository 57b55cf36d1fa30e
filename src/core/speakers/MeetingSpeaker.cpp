#include "core/speakers/MeetingSpeaker.h"

#include "core/speakers/detail/SpeakerJson.h"
#include "core/speakers/detail/SpeakerText.h"
#include "platform/foundation/JsonRead.h"

namespace mirelo {

using detail::SpeakerJson;
using detail::SpeakerText;
using platform::foundation::Json;
using platform::foundation::JsonRead;

bool MeetingSpeaker::operator==(const MeetingSpeaker& other) const {
    return SpeakerText::sameText(label, other.label) && embedding == other.embedding &&
           SpeakerText::sameOptionalText(clipPath, other.clipPath) && isSelf == other.isSelf;
}

Json MeetingSpeaker::toJson() const {
    Json json = Json::object();
    if (clipPath) json["clipPath"] = *clipPath;
    json["embedding"] = SpeakerJson::encodeEmbedding(embedding);
    json["isSelf"] = isSelf;
    json["label"] = label;
    return json;
}

MeetingSpeaker MeetingSpeaker::fromJson(const Json& json) {
    JsonRead::requireObject(json, "A meeting speaker");
    MeetingSpeaker speaker;
    speaker.label = JsonRead::required<std::string>(json, "label");
    speaker.embedding = SpeakerJson::requiredEmbedding(json, "embedding");
    speaker.clipPath = JsonRead::optional<std::string>(json, "clipPath");
    speaker.isSelf = JsonRead::required<bool>(json, "isSelf");
    return speaker;
}

}  // namespace mirelo

/*
 * Compares voice samples and converts them to and from JSON, leaving the forms of embeddings and
 * dates to SpeakerJson so that samples and suggestions are stored alike.
 */
#include "core/speakers/VoiceSample.h"

#include "core/speakers/detail/SpeakerJson.h"
#include "core/speakers/detail/SpeakerText.h"
#include "platform/foundation/JsonRead.h"

namespace mirelo {

using detail::SpeakerJson;
using detail::SpeakerText;
using platform::foundation::Json;
using platform::foundation::JsonRead;

bool VoiceSample::operator==(const VoiceSample& other) const {
    return SpeakerText::sameOptionalText(meetingID, other.meetingID) && embedding == other.embedding &&
           date == other.date;
}

Json VoiceSample::toJson() const {
    Json json = Json::object();
    json["date"] = SpeakerJson::encodeDate(date);
    json["embedding"] = SpeakerJson::encodeEmbedding(embedding);
    // Written only when present; a missing member reads back as no value, so a sample without a
    // meeting stays without one.
    if (meetingID) json["meetingID"] = *meetingID;
    return json;
}

VoiceSample VoiceSample::fromJson(const Json& json) {
    JsonRead::requireObject(json, "A voice sample");
    VoiceSample sample;
    sample.meetingID = JsonRead::optional<std::string>(json, "meetingID");
    // Throws when the member is missing or is not an array of numbers, so no sample comes back
    // without a readable embedding.
    sample.embedding = SpeakerJson::requiredEmbedding(json, "embedding");
    sample.date = SpeakerJson::requiredDate(json, "date");
    return sample;
}

}  // namespace mirelo

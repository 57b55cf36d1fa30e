#include "core/speakers/SpeakerProfile.h"

#include "core/speakers/VoiceMath.h"
#include "core/speakers/detail/SpeakerJson.h"
#include "core/speakers/detail/SpeakerText.h"
#include "platform/foundation/JsonError.h"
#include "platform/foundation/JsonRead.h"

namespace mirelo {

using detail::SpeakerJson;
using detail::SpeakerText;
using platform::foundation::Date;
using platform::foundation::Json;
using platform::foundation::JsonError;
using platform::foundation::JsonRead;

namespace {

// A lenient optional string: null and missing are plain absences, anything else that is not a
// string is an absence that lost something.
std::optional<std::string> lenientString(const Json& json, std::string_view key, std::vector<std::string>& lost) {
    const Json* member = JsonRead::find(json, key);
    if (!member || member->is_null()) return std::nullopt;
    if (!member->is_string()) {
        lost.emplace_back(key);
        return std::nullopt;
    }
    return member->get<std::string>();
}

// "samples" when it reads as a non-empty list of samples; no value otherwise.
std::optional<std::vector<VoiceSample>> readSamples(const Json* member) {
    if (!member || !member->is_array() || member->empty()) return std::nullopt;
    std::vector<VoiceSample> samples;
    samples.reserve(member->size());
    try {
        for (const auto& element : *member) samples.push_back(VoiceSample::fromJson(element));
    } catch (const JsonError&) {
        return std::nullopt;
    }
    return samples;
}

}  // namespace

SpeakerProfile SpeakerProfile::legacy(std::string name, std::vector<float> embedding, int /*meetings*/, bool isSelf,
                                      Date updatedAt, std::optional<std::string> sampleAudioPath,
                                      std::optional<std::string> affiliation) {
    return {std::move(name),
            {VoiceSample{std::nullopt, std::move(embedding), updatedAt}},
            isSelf,
            updatedAt,
            std::move(sampleAudioPath),
            std::move(affiliation)};
}

std::vector<float> SpeakerProfile::embedding() const {
    std::vector<std::vector<float>> vectors;
    vectors.reserve(samples.size());
    for (const auto& sample : samples) vectors.push_back(sample.embedding);
    return VoiceMath::mean(vectors);
}

bool SpeakerProfile::operator==(const SpeakerProfile& other) const {
    return SpeakerText::sameText(name, other.name) && samples == other.samples && isSelf == other.isSelf &&
           updatedAt == other.updatedAt && SpeakerText::sameOptionalText(sampleAudioPath, other.sampleAudioPath) &&
           SpeakerText::sameOptionalText(affiliation, other.affiliation);
}

Json SpeakerProfile::toJson() const {
    Json json = Json::object();
    if (affiliation) json["affiliation"] = *affiliation;
    json["isSelf"] = isSelf;
    json["name"] = name;
    if (sampleAudioPath) json["sampleAudioPath"] = *sampleAudioPath;
    Json list = Json::array();
    for (const auto& sample : samples) list.push_back(sample.toJson());
    json["samples"] = std::move(list);
    json["updatedAt"] = SpeakerJson::encodeDate(updatedAt);
    return json;
}

SpeakerProfile SpeakerProfile::fromJson(const Json& json, Date readAt, std::vector<std::string>* unreadable) {
    JsonRead::requireObject(json, "A voice profile");
    std::vector<std::string> lost;
    SpeakerProfile profile;
    profile.name = JsonRead::required<std::string>(json, "name");

    if (const Json* member = JsonRead::find(json, "isSelf")) {
        if (member->is_boolean()) profile.isSelf = member->get<bool>();
        else lost.emplace_back("isSelf");
    }

    profile.updatedAt = readAt;
    if (const Json* member = JsonRead::find(json, "updatedAt")) {
        if (auto date = SpeakerJson::decodeDate(*member)) profile.updatedAt = *date;
        else lost.emplace_back("updatedAt");
    }

    profile.sampleAudioPath = lenientString(json, "sampleAudioPath", lost);
    profile.affiliation = lenientString(json, "affiliation", lost);

    const Json* samples = JsonRead::find(json, "samples");
    if (auto read = readSamples(samples)) {
        profile.samples = std::move(*read);
    } else {
        // An empty list is the older files' way of saying "see embedding"; anything else that
        // did not read lost its samples.
        if (samples && !(samples->is_array() && samples->empty())) lost.emplace_back("samples");
        if (const Json* legacy = JsonRead::find(json, "embedding")) {
            if (auto embedding = SpeakerJson::decodeEmbedding(*legacy))
                profile.samples.push_back({std::nullopt, std::move(*embedding), profile.updatedAt});
            else
                lost.emplace_back("embedding");
        }
    }

    if (unreadable)
        for (auto& key : lost) unreadable->push_back("profile \"" + profile.name + "\" " + key);
    return profile;
}

}  // namespace mirelo

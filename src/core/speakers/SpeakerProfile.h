#pragma once

#include <optional>
#include <string>
#include <vector>

#include "core/speakers/VoiceSample.h"
#include "platform/foundation/Date.h"
#include "platform/foundation/Json.h"

namespace mirelo {

// One remembered person with a short history of voice samples.
struct SpeakerProfile {
    // As first enrolled; the store looks profiles up case-insensitively and never renames one.
    std::string name;
    // Oldest first. The store keeps the last 20 after an enrolment; the record sets no limit.
    std::vector<VoiceSample> samples;
    bool isSelf = false;  // the user's own voice ("Me")
    platform::foundation::Date updatedAt;
    std::optional<std::string> sampleAudioPath;  // a short clip of this voice
    std::optional<std::string> affiliation;      // "organisation / group" (see Affiliation)

    // The older single-embedding form: one sample without a meeting id, dated `updatedAt`.
    // `meetings` is accepted for that form's sake and has no effect.
    static SpeakerProfile legacy(std::string name, std::vector<float> embedding, int meetings, bool isSelf,
                                 platform::foundation::Date updatedAt,
                                 std::optional<std::string> sampleAudioPath = std::nullopt,
                                 std::optional<std::string> affiliation = std::nullopt);

    // The mean of the samples' embeddings (VoiceMath::mean); empty without samples.
    std::vector<float> embedding() const;
    // The number of samples (the name is the older format's meeting count).
    int meetings() const { return static_cast<int>(samples.size()); }

    bool operator==(const SpeakerProfile& other) const;

    // The profile object of speakers.json. Throws JsonError on a non-finite embedding value.
    platform::foundation::Json toJson() const;
    // Lenient per member: throws JsonError only when "name" is missing or not a string. A
    // member that was there but could not be read (and fell back to its default) is named in
    // `unreadable`, when given; `readAt` stands in for a missing or unreadable "updatedAt".
    static SpeakerProfile fromJson(const platform::foundation::Json& json, platform::foundation::Date readAt,
                                   std::vector<std::string>* unreadable = nullptr);
};

}  // namespace mirelo

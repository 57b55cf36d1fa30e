#pragma once

#include <cstdio>
#include <optional>
#include <string>
#include <vector>

#include "aurivox/diarizer/DiarizerManager.h"
#include "core/speakers/SpeakerMatch.h"
#include "core/speakers/SpeakerProfile.h"
#include "core/speakers/SpeakerProfileStore.h"

namespace mirelo::detail {

// What the batch and the live diarizer adapters do alike before their first decision.
class DiarizerSetup {
public:
    // Turns the model hub's offline switch on when every model file of the chunked diarizer
    // lies in its cache folder, so a partial cache can still be completed by a download.
    // Never turns it off.
    static void goOfflineWhenCached();

    // The permanent speaker "Me" from the self profile's mean voice, seeded into the
    // manager's database (stored ids skipped, permanent ones kept).
    static void seedSelf(aurivox::DiarizerManager& manager, const SpeakerProfile& self);

    // Every remembered person but the user, in store order, with all sample embeddings.
    static std::vector<SpeakerMatch::Profile> matchProfiles(const std::vector<SpeakerProfile>& profiles);

    // printf-style text of one number or two.
    template <typename... Values>
    static std::string formatted(const char* pattern, Values... values) {
        char text[160];
        std::snprintf(text, sizeof text, pattern, values...);
        return text;
    }
};

}  // namespace mirelo::detail

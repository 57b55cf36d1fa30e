/*
 * Checks the two settings first, so the diarizer's availability is looked up only when one of them
 * is on.
 */
#include "app/controller/SpeakerSeparation.h"

#include "engine/stages/DiarizerAvailability.h"

namespace mirelo {

bool SpeakerSeparation::asked(const AppConfig& config) { return config.rememberVoices || config.micRecordsARoom; }

std::optional<std::string> SpeakerSeparation::status(const AppConfig& config) {
    if (!asked(config)) return std::nullopt;
    return DiarizerAvailability::status();
}

}  // namespace mirelo

/*
 * Readies a diarizer from the model cache folder and the stored speaker profiles. The folder
 * decides whether the hub goes offline; the profiles become either one speaker seeded into the
 * manager or a list of match candidates. The functions keep no state of their own and do not call
 * one another.
 */
#include "engine/stages/detail/DiarizerSetup.h"

#include <filesystem>
#include <system_error>

#include "aurivox/Repo.h"
#include "aurivox/modelnames/Diarizer.h"
#include "aurivox/shared/MLModelConfigurationUtils.h"
#include "aurivox/shared/download/ModelHub.h"
#include "engine/stages/AurivoxDiarizer.h"

namespace mirelo::detail {

void DiarizerSetup::goOfflineWhenCached() {
    const std::filesystem::path folder = aurivox::MLModelConfigurationUtils::defaultModelsDirectory(aurivox::Repo::diarizer);
    for (const std::string& name : aurivox::ModelNames::Diarizer::requiredModels()) {
        std::error_code error;
        // With the error_code overload a path that cannot be checked counts as missing instead of
        // throwing, so the switch stays as it was.
        if (!std::filesystem::exists(folder / name, error)) return;
    }
    aurivox::ModelHub::setOfflineMode(true);
}

void DiarizerSetup::seedSelf(aurivox::DiarizerManager& manager, const SpeakerProfile& self) {
    const std::string name(AurivoxDiarizer::selfName);
    const aurivox::Speaker speaker(name, name, self.embedding(), 0, std::nullopt, std::nullopt, true);
    manager.speakerManager().initializeKnownSpeakers({speaker}, aurivox::SpeakerInitializationMode::skip, true);
}

std::vector<SpeakerMatch::Profile> DiarizerSetup::matchProfiles(const std::vector<SpeakerProfile>& profiles) {
    std::vector<SpeakerMatch::Profile> result;
    for (const SpeakerProfile& profile : profiles) {
        // A profile without samples still gets an entry, with an empty embedding list.
        if (profile.isSelf) continue;
        std::vector<std::vector<float>> embeddings;
        for (const VoiceSample& sample : profile.samples) embeddings.push_back(sample.embedding);
        result.emplace_back(profile.name, std::move(embeddings));
    }
    return result;
}

}  // namespace mirelo::detail

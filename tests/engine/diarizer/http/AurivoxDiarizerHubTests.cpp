/*
 * Runs the diarizer with one of its two model bundles in the cache and checks that the other is
 * fetched from a synthetic hub before the track is diarized.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "DiarizerTestBed.h"
#include "aurivox/ModelRegistry.h"
#include "aurivox/shared/download/HubTestSupport.h"
#include "aurivox/shared/download/ModelHub.h"
#include "aurivox/shared/download/SyntheticHub.h"
#include "engine/stages/AurivoxDiarizer.h"

using namespace mirelo;
using namespace mirelo::testing;
namespace fs = std::filesystem;

namespace {

constexpr double chunk = 10.0;

// A cache missing its embedding bundle leaves the hub online, so the bundle is fetched.
class AurivoxDiarizerPartialCache : public aurivox::testing::HubTest {};

TEST_F(AurivoxDiarizerPartialCache, IsCompletedFromTheHubAndTheSwitchStaysOff) {
    DiarizerTestBed bed;
    start();
    aurivox::testing::SyntheticHub files{hub};
    const aurivox::Repo repo = aurivox::Repo::diarizer;
    const std::string revision = aurivox::ModelRegistry::mapRevision(repo.remotePath(), repo.revision());
    files.putFolder(repo.remotePath(), revision, "pyannote_segmentation.mlmodelc", DiarizerTestBed::generated("segmentation"));
    files.putFolder(repo.remotePath(), revision, "wespeaker_v2.mlmodelc", DiarizerTestBed::generated("embedding"));
    // Only the segmentation bundle is placed; with both there, nothing would need fetching.
    bed.placeModels(true, false);
    const fs::path track = bed.joined("track", {bed.turn("a", "en+m3", chunk), bed.turn("b", "en+f4", chunk)});

    const DiarizationOutcome outcome =
        AurivoxDiarizer(false, 0.5f, std::nullopt, false, [](const std::string&) {}).diarize(track, std::nullopt, {});

    // The cache is complete by now, but it was not when the run began, and that leaves the switch
    // off.
    EXPECT_FALSE(aurivox::ModelHub::offlineMode());
    EXPECT_TRUE(fs::exists(bed.cache() / "wespeaker_v2.mlmodelc" / "model.onnx"));
    EXPECT_GT(files.requests(), 0);
    // One embedding for each of the two voices shows that the fetched bundle was really used.
    EXPECT_EQ(outcome.embeddings.size(), 2u);
}

}  // namespace

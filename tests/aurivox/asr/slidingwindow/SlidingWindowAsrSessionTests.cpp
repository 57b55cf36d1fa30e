/*
 * Runs a sliding-window session against a served hub and checks which calls create, share, refuse
 * or release recognizers, engines and models. The fixture serves both model sets before a test
 * starts, so the hub's request count tells whether a call fetched anything. A session is followed
 * through creation, repeated requests, removal, cleanup and reuse. Where calls differ in nothing
 * the session returns, the captured log tells them apart.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "../unified/UnifiedTestSupport.h"
#include "SlidingWindowTestSupport.h"
#include "aurivox/asr/parakeet/slidingwindow/SlidingWindowAsrSession.h"
#include "aurivox/shared/download/LogCapture.h"
#include "aurivox/shared/download/RepositoryHubTest.h"
#include "platform/foundation/FileIO.h"
#include "support/ThrownBy.h"

using namespace aurivox;
using aurivox::testing::floatBuffer;
using aurivox::testing::LogCapture;
using aurivox::testing::occurrences;
namespace fs = std::filesystem;

namespace {

// A served hub holding the generated version-3 transducer set and the Parakeet Unified folder,
// and the models folder of a temporary home.
class SlidingWindowSession : public aurivox::testing::RepositoryHubTest {
protected:
    void SetUp() override {
        RepositoryHubTest::SetUp();
        const fs::path set = aurivox::testing::tdtModel("sets/" + folderName(AsrModelVersion::v3));
        const std::string transducerRepo(repo(AsrModelVersion::v3).rawValue());
        // The walk covers only the top level, so a directory has to be served whole under its
        // name; only a plain file can be read as bytes.
        for (const auto& item : fs::directory_iterator(set)) {
            const std::string name = item.path().filename().string();
            if (item.is_directory())
                files.putFolder(transducerRepo, "main", name, item.path());
            else
                files.put(transducerRepo, "main", name, platform::foundation::FileIO::read(item.path()));
        }
        const fs::path unified = aurivox::testing::unifiedSet();
        // This walk also visits directories, which have no bytes to serve and are skipped. A
        // file's served name is its path below the set's root, with forward slashes on every
        // platform.
        for (const auto& item : fs::recursive_directory_iterator(unified)) {
            if (!item.is_regular_file()) continue;
            files.put("Orvella/parakeet-unified-en-0.6b-coreml", "main",
                      item.path().lexically_relative(unified).generic_string(),
                      platform::foundation::FileIO::read(item.path()));
        }
        files.put("Orvella/parakeet-unified-en-0.6b-coreml", "main", "metadata.json", "{}");
    }
};

TEST_F(SlidingWindowSession, TwoSourcesShareOneDownloadAndASecondRequestReturnsTheFirst) {
    LogCapture capture;
    SlidingWindowAsrSession session;
    const auto microphone = session.createStream(AudioSource::microphone, SlidingWindowAsrConfig::defaultConfig());
    // The count must be above zero first, or the equality after the second stream would also hold
    // for a hub that was never asked.
    const int requests = files.requests();
    EXPECT_GT(requests, 0);
    const auto system = session.createStream(AudioSource::system, SlidingWindowAsrConfig::streaming());
    EXPECT_EQ(files.requests(), requests) << "the set is downloaded and loaded once";
    EXPECT_NE(microphone, system);
    EXPECT_EQ(system->source(), AudioSource::system);

    // The source alone decides: the same source with another configuration gets the stored
    // recognizer back, so the list stays at two entries.
    const auto again = session.createStream(AudioSource::microphone, SlidingWindowAsrConfig::streaming());
    EXPECT_EQ(again, microphone);
    EXPECT_EQ(again->config(), SlidingWindowAsrConfig::defaultConfig()) << "the second configuration is not applied";
    EXPECT_EQ(session.activeStreams().size(), 2u);
    session.loadModels();

    // A kept recognizer streams on, whether the session still lists it or not.
    session.removeStream(AudioSource::system);
    // Removing an absent stream passes quietly and logs nothing, which is why the removal line is
    // counted once below.
    session.removeStream(AudioSource::system);
    EXPECT_EQ(session.getStream(AudioSource::system), nullptr);
    // The 16000 zeros are one second at 16 kHz, and silence yields no text.
    system->streamAudio(floatBuffer(std::vector<float>(16000, 0.0f)));
    EXPECT_EQ(system->finish(), "");

    session.cleanup();
    EXPECT_TRUE(session.activeStreams().empty());
    EXPECT_FALSE(session.hasLoadedModels());
    // Only the microphone stream is still listed at cleanup, so only its cancellation is logged.
    const std::string log = capture.release();
    EXPECT_EQ(occurrences(log, "[WARN] [Aurivox.SlidingWindowSession] Stream already exists for source: microphone. "
                               "Returning existing stream."),
              1);
    EXPECT_EQ(occurrences(log, "Models already loaded, skipping initialization"), 1);
    EXPECT_EQ(occurrences(log, "Removed stream for source: system"), 1);
    EXPECT_EQ(occurrences(log, "Cancelled stream for source: microphone"), 1);
    EXPECT_EQ(occurrences(log, "Cancelled stream for source: system"), 0);
}

TEST_F(SlidingWindowSession, AnInvalidConfigurationStoresNothingAndKeepsTheModels) {
    SlidingWindowAsrSession session;
    SlidingWindowAsrConfig tooLong = SlidingWindowAsrConfig::defaultConfig();
    // Only the chunk length differs from the default configuration, so the refusal must come from
    // it.
    tooLong.chunkSeconds = 11.5;
    const auto error = mirelo::testing::thrownBy<SlidingWindowAsrError>(
        [&] { session.createStream(AudioSource::microphone, tooLong); });
    EXPECT_EQ(error.errorCase(), SlidingWindowAsrError::Case::invalidConfiguration);
    EXPECT_EQ(session.getStream(AudioSource::microphone), nullptr);
    EXPECT_TRUE(session.hasLoadedModels());
}

TEST_F(SlidingWindowSession, StreamsAndEnginesAreIndependentAndCleanupStopsBoth) {
    SlidingWindowAsrSession session;
    const auto engine = session.createEngine(StreamingModelVariant::parakeetUnified1120ms, AudioSource::microphone);
    EXPECT_EQ(engine->displayName(), "Parakeet Unified 0.6B (1120ms)");
    // The second request names another variant, yet the first engine comes back: an engine is
    // looked up by source, not by variant.
    EXPECT_EQ(session.createEngine(StreamingModelVariant::nemotron560ms, AudioSource::microphone), engine);
    EXPECT_FALSE(session.hasLoadedModels()) << "engines load their own models";
    const auto stream = session.createStream(AudioSource::microphone, SlidingWindowAsrConfig::defaultConfig());
    EXPECT_EQ(session.getEngine(AudioSource::microphone), engine);
    EXPECT_EQ(session.getStream(AudioSource::microphone), stream);

    engine->appendAudio(floatBuffer(aurivox::testing::unifiedToneAudio({{0, 1.04}, {300, 0.16}, {0, 1.6}})));
    engine->processBufferedAudio();
    // The sequence is taken before cleanup, so that next() returning nothing shows a live sequence
    // being ended.
    auto updates = stream->transcriptionUpdates();
    session.cleanup();
    EXPECT_FALSE(updates.next()) << "the recognizer was cancelled";
    EXPECT_EQ(engine->getPartialTranscript(), "") << "the engine was reset";
    EXPECT_EQ(session.getEngine(AudioSource::microphone), nullptr);
    // The engine is already gone after cleanup, and removing it again must not throw.
    session.removeEngine(AudioSource::microphone);

    // The session can be used again; the next stream loads the set anew.
    const int requests = files.requests();
    // Cleanup dropped the models in memory but not the downloaded folder, so this loads from disk
    // and the request count stays put.
    session.createStream(AudioSource::system, SlidingWindowAsrConfig::defaultConfig());
    EXPECT_TRUE(session.hasLoadedModels());
    EXPECT_EQ(files.requests(), requests) << "the cached folder is complete";
}

}  // namespace

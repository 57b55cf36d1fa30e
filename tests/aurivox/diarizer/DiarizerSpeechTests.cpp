/*
 * Runs the whole diarizer over synthesized speech and checks who spoke when. The suite builds its
 * audio once, by speaking, trimming, padding and joining three turns, and keeps the decoded
 * samples in static members that the tests only read. Each test then makes its own manager, so no
 * speaker carries over from another test, and compares the resulting segments with the ids
 * expected turn by turn. The trimmed speech lengths measured during the build supply the expected
 * end times.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "aurivox/diarizer/DiarizerManager.h"
#include "platform/coreml/MLModel.h"
#include "support/AudioTools.h"
#include "support/TempDir.h"

using namespace aurivox;
namespace AudioTools = mirelo::testing::AudioTools;
using AudioTools::quoted;

namespace {

namespace fs = std::filesystem;

constexpr int rate = 16000;
constexpr double lead = 1.0;        // silence before each turn
constexpr double turnLength = 10.0;  // one turn per 10 s chunk
constexpr double tolerance = 0.3;

struct Turn {
    std::string voice;
    std::string text;
};

// Turns of two espeak-ng voices, each alone in its own chunk: a second of silence, the
// speech with its own silence trimmed, silence to the end of the chunk. Mixed into one
// recording with sox.
class TwoVoices : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        folder_ = std::make_unique<mirelo::testing::TempDir>();
        // The order fixes the expected ids: the first and third turns share a voice, so a correct
        // result has the pattern A, B, A.
        const std::vector<Turn> turns{
            {"en+m3", "The quarterly report is finished and ready for review today"},
            {"en+f4", "I will send the new numbers to the whole team before lunch"},
            {"en+m3", "We can meet again next week and talk about the budget"}};
        std::string mix = "sox";
        for (size_t i = 0; i < turns.size(); ++i) {
            const fs::path spoken = *folder_ / ("spoken" + std::to_string(i) + ".wav");
            const fs::path trimmed = *folder_ / ("trimmed" + std::to_string(i) + ".wav");
            const fs::path turn = *folder_ / ("turn" + std::to_string(i) + ".wav");
            AudioTools::speak(spoken, turns[i].text, turns[i].voice, rate);
            // The silence effect cuts only at the start, so the audio is reversed, cut again and
            // reversed back to lose its trailing silence too. Without this the measured length
            // would include quiet that no segment should cover.
            AudioTools::run("sox " + quoted(spoken) + " " + quoted(trimmed) +
                            " silence 1 0.02 0.5% reverse silence 1 0.02 0.5% reverse");
            speechLengths_.push_back(AudioTools::probeDuration(trimmed));
            // Pads one second in front and ten behind, then cuts at ten, so the file lasts exactly
            // one chunk whatever the speech length, as long as the speech fits in the nine seconds
            // after the lead.
            AudioTools::run("sox " + quoted(trimmed) + " " + quoted(turn) + " pad " + std::to_string(lead) + " " +
                            std::to_string(turnLength) + " trim 0 " + std::to_string(turnLength));
            mix += " " + quoted(turn);
        }
        const fs::path recording = *folder_ / "recording.wav";
        // Given several inputs, sox joins them end to end, so turn i starts at i * 10 s.
        AudioTools::run(mix + " " + quoted(recording));
        samples_ = AudioTools::decodeFirstChannel(recording, rate);

        const fs::path seed = *folder_ / "seed.wav";
        AudioTools::speak(seed, "Please remember to book the meeting room for Thursday afternoon", "en+f4", rate);
        seedSamples_ = AudioTools::decodeFirstChannel(seed, rate);
    }
    static void TearDownTestSuite() { folder_.reset(); }

    static std::unique_ptr<DiarizerManager> manager() {
        const fs::path models(AURIVOX_DIARIZER_TEST_MODELS);
        auto made = std::make_unique<DiarizerManager>();
        made->initialize(DiarizerModels::load(models / "segmentation.mlmodelc", models / "embedding.mlmodelc"));
        return made;
    }

    // Each turn's segments carry one id, the expected one, and span the turn's speech to
    // within the tolerance.
    static void expectTurns(const DiarizationResult& result, const std::vector<std::string>& expected) {
        // Three turns need 10 * 16000 * 3 = 480000 samples. A recording of another length would
        // shift the turns away from their chunks and make the later checks meaningless.
        ASSERT_EQ(samples_.size(), static_cast<size_t>(turnLength * rate * expected.size()));
        for (size_t turn = 0; turn < expected.size(); ++turn) {
            const double chunkStart = turnLength * static_cast<double>(turn);
            std::vector<const TimedSpeakerSegment*> inTurn;
            for (const auto& segment : result.segments()) {
                // The start time alone assigns a segment to a turn, so one that runs past the
                // chunk's end still counts where it began.
                if (segment.startTimeSeconds() >= chunkStart && segment.startTimeSeconds() < chunkStart + turnLength)
                    inTurn.push_back(&segment);
            }
            ASSERT_FALSE(inTurn.empty()) << "turn " << turn;
            for (const auto* segment : inTurn) EXPECT_EQ(segment->speakerId(), expected[turn]) << "turn " << turn;
            // For turn 1 the speech should start near 10 + 1 = 11 s. Taking front and back as
            // first and last relies on the segments being in time order.
            EXPECT_NEAR(inTurn.front()->startTimeSeconds(), chunkStart + lead, tolerance) << "turn " << turn;
            EXPECT_NEAR(inTurn.back()->endTimeSeconds(), chunkStart + lead + speechLengths_[turn], tolerance)
                << "turn " << turn;
        }
    }

    static inline std::unique_ptr<mirelo::testing::TempDir> folder_;
    static inline std::vector<double> speechLengths_;
    static inline std::vector<float> samples_;
    static inline std::vector<float> seedSamples_;
};

TEST_F(TwoVoices, TakingTurnsGiveTwoSpeakersWithBoundariesAtThePauses) {
    auto diarizer = manager();
    const auto first = diarizer->performCompleteDiarization(samples_);
    expectTurns(first, {"1", "2", "1"});
    EXPECT_EQ(diarizer->speakerManager().speakerCount(), 2u);

    // The database outlives the call: the same voices keep their ids.
    const auto second = diarizer->performCompleteDiarization(samples_);
    expectTurns(second, {"1", "2", "1"});
    EXPECT_EQ(diarizer->speakerManager().speakerCount(), 2u);
}

TEST_F(TwoVoices, ASeededVoiceGetsItsSeedId) {
    auto diarizer = manager();
    // The seed is a different sentence in the second turn's voice, so a match has to come from the
    // voice and not from repeated audio.
    const auto voice = diarizer->extractSpeakerEmbedding(seedSamples_);
    ASSERT_TRUE(diarizer->validateEmbedding(voice));
    diarizer->initializeKnownSpeakers({Speaker("Me", "Me", voice, 0, std::nullopt, std::nullopt, true)});
    const auto result = diarizer->performCompleteDiarization(samples_);
    // The unseeded voice still gets "1": the seeded speaker does not use up a number.
    expectTurns(result, {"1", "Me", "1"});
}

}  // namespace

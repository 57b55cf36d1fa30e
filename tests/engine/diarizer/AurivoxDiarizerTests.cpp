/*
 * Runs the diarizer over synthesized calls and checks which voices get a name, which keep a
 * number, what reaches the voice store and what is logged. The fixture places the models and joins
 * the system track; a test then enrols the voices to be remembered before it calls diarize, since
 * matching works from what the store holds at that point. The spans that come back are folded by
 * chunkLabels into one label per ten seconds. The store and the model hub's offline flag outlive a
 * single test, so both are reset around each fixture run. Two plain tests check fixed values and
 * missing-bundle messages without any audio.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include "DiarizerTestBed.h"
#include "aurivox/shared/download/ModelHub.h"
#include "core/speakers/SpeakerProfileStore.h"
#include "engine/stages/AurivoxDiarizer.h"
#include "engine/stages/DiarizerAvailability.h"
#include "engine/stages/DiarizerUnavailable.h"
#include "platform/avfoundation/AVFoundationError.h"
#include "platform/foundation/FileIO.h"
#include "support/AudioTools.h"
#include "support/TempDir.h"

using namespace mirelo;
using namespace mirelo::testing;
namespace fs = std::filesystem;

namespace {

// Seconds per turn. chunkLabels divides span starts by this same length, so a joined track has to
// be built from turns of exactly this size for its indexes to line up.
constexpr double chunk = 10.0;

// A call: the system track holds en+m3, then en+f4, then en+m3 again, one 10 s chunk each;
// the microphone holds the user's own voice (en+whisper). "Dana" is remembered with another
// utterance of en+f4.
class AurivoxDiarizerCall : public ::testing::Test {
protected:
    void SetUp() override {
        bed.placeModels();
        system = bed.joined("system", {bed.turn("a", "en+m3", chunk), bed.turn("b", "en+f4", chunk),
                                       bed.turn("c", "en+m3", chunk)});
        danaVoice = DiarizerTestBed::voiceOf(bed.turn("dana", "en+f4", chunk, 0));
    }
    // A run that finds its models cached leaves the hub in offline mode, and the flag is
    // process-wide. Without this reset it would carry over into the next test.
    void TearDown() override { aurivox::ModelHub::setOfflineMode(false); }

    std::shared_ptr<SpeakerProfileStore> store() const {
        return SpeakerProfileStore::shared(AurivoxDiarizer::profilesURL());
    }

    // The span labels of each chunk of the system track, one entry per chunk.
    static std::vector<std::string> chunkLabels(const DiarizationOutcome& outcome) {
        std::vector<std::string> labels;
        for (const SpeakerSpan& span : outcome.spans) {
            // Truncation puts a span in the chunk where it starts: 9.9 s gives 0 and 20.3 s gives
            // 2. The first span of a chunk sets its label, and a later one with another speaker
            // fails the test. A chunk in which no span starts stays an empty string if a later
            // chunk has one, so a gap shows up in the comparison.
            const auto index = static_cast<size_t>(span.start / chunk);
            if (labels.size() <= index) labels.resize(index + 1);
            if (labels[index].empty()) labels[index] = span.speaker;
            EXPECT_EQ(labels[index], span.speaker) << "chunk " << index;
        }
        return labels;
    }

    AurivoxDiarizer diarizer(bool remember, std::optional<float> clustering, bool room) {
        // The callback holds a pointer to the fixture, so the diarizer must not outlive it; the
        // tests use it as a temporary within one statement. Lines pile up over several runs unless
        // a test clears them.
        return AurivoxDiarizer(remember, 0.5f, clustering, room, [this](const std::string& line) { lines.push_back(line); });
    }

    DiarizerTestBed bed;
    fs::path system;
    std::vector<float> danaVoice;
    std::vector<std::string> lines;
};

TEST(AurivoxDiarizerValues, TheSelfWindowIsTheMiddleMinuteOrTheWholeTrack) {
    struct Case {
        std::int64_t samples, start, end;
    };
    // At 16 kHz a minute is 960000 samples. Half the surplus, rounded down, is skipped at the
    // front: 1440000 has 480000 too many, so the window runs from 240000 to 1200000, and 960003
    // has 3 too many, so 3 / 2 = 1 gives 1 to 960001. A track of a minute or less is taken whole,
    // and an empty one gives an empty window.
    for (const Case& c : {Case{1440000, 240000, 1200000}, Case{960000, 0, 960000}, Case{960001, 0, 960000},
                          Case{960003, 1, 960001}, Case{64000, 0, 64000}, Case{0, 0, 0}}) {
        EXPECT_EQ(AurivoxDiarizer::selfWindow(c.samples), std::make_pair(c.start, c.end)) << c.samples;
    }
    EXPECT_EQ(AurivoxDiarizer::selfName, "Me");
    EXPECT_FLOAT_EQ(AurivoxDiarizer::roomClusteringThreshold, 0.75f);
    EXPECT_EQ(AurivoxDiarizer::profilesURL(), DiarizerTestBed::supportFolder() / "speakers.json");
}

TEST_F(AurivoxDiarizerCall, EnrolsTheUserNamesTheRememberedVoiceAndLeavesTheOtherAnonymous) {
    // The third argument marks the user's own profile; false makes Dana a remembered other voice,
    // which is matched and not seeded as "Me".
    store()->enroll("Dana", danaVoice, false, std::nullopt, std::string("Acme / Sales"));
    const fs::path mic = bed.turn("mic", "en+whisper", 20);

    // An explicit sensitivity, used as given: the stand-in voices of the user and of Dana lie
    // closer than the default keeps apart reliably.
    const DiarizationOutcome outcome = diarizer(true, 0.5f, false).diarize(system, mic, {});

    const auto self = store()->selfProfile();
    // ASSERT leaves the test here when no profile was enrolled, so the dereferences below cannot
    // run on an empty result.
    ASSERT_TRUE(self);
    EXPECT_EQ(self->name, "Me");
    EXPECT_EQ(self->samples.size(), 1u);
    EXPECT_FALSE(self->samples[0].meetingID);
    EXPECT_EQ(chunkLabels(outcome), (std::vector<std::string>{"1", "Dana", "1"}));
    ASSERT_EQ(outcome.confidence.count("Dana"), 1u);
    EXPECT_GE(outcome.confidence.at("Dana"), 0.5f);
    EXPECT_LE(outcome.confidence.at("Dana"), 1.0f);
    EXPECT_EQ(outcome.affiliations, (std::map<std::string, std::string>{{"Dana", "Acme / Sales"}}));
    std::vector<std::string> keys;
    for (const auto& [label, mean] : outcome.embeddings) {
        keys.push_back(label);
        EXPECT_EQ(mean.size(), 256u);
    }
    // The comparison is ordered, so the labels must come out with "1" ahead of "Dana". The user's
    // voice is absent because it was heard on the microphone and not on the system track.
    EXPECT_EQ(keys, (std::vector<std::string>{"1", "Dana"}));
    // Of the two voices on the system track one was matched, hence "named 1". The profile count
    // covers Dana alone, even though the same run enrolled the user.
    EXPECT_EQ(lines, (std::vector<std::string>{"diarize: 2 other voices, named 1 at \u22650.50 against 1 profile"}));
    EXPECT_TRUE(aurivox::ModelHub::offlineMode()) << "every model file was cached";

    // The next call seeds the enrolled voice: the user's own speech on the system track is "Me".
    const fs::path withSelf = bed.joined("with-self", {system, bed.turn("self", "en+whisper", chunk)});
    // No microphone track is passed, so "Me" can come only from the profile the first run stored.
    // The track is now 40 s long, and the user speaks in its fourth chunk.
    const DiarizationOutcome again = diarizer(true, 0.5f, false).diarize(withSelf, std::nullopt, {});
    EXPECT_EQ(chunkLabels(again), (std::vector<std::string>{"1", "Dana", "1", "Me"}));
    EXPECT_EQ(again.embeddings.count("Me"), 1u);
    EXPECT_EQ(again.confidence.count("Me"), 0u) << "the user's cluster is never matched";
}

TEST_F(AurivoxDiarizerCall, AMicrophoneTrackUnderFiveSecondsEnrolsNothing) {
    diarizer(true, std::nullopt, false).diarize(system, bed.turn("mic", "en+whisper", 4), {});
    EXPECT_FALSE(store()->selfProfile());
    EXPECT_TRUE(lines.empty()) << "no remembered voice, no line";
}

TEST_F(AurivoxDiarizerCall, WithoutRememberedVoicesNoFileIsOpenedAndEveryLabelIsAnId) {
    store()->enroll("Dana", danaVoice, false, std::nullopt, std::string("Acme / Sales"));
    // With the file gone before the run, it can exist afterwards only if the run wrote it, which
    // is what the first check below rules out.
    fs::remove(AurivoxDiarizer::profilesURL());

    const DiarizationOutcome outcome =
        diarizer(false, std::nullopt, false).diarize(system, bed.turn("mic", "en+whisper", 20), {});

    EXPECT_FALSE(fs::exists(AurivoxDiarizer::profilesURL())) << "nothing enrolled, nothing written";
    // Ids follow first appearance: en+m3 is 1 and en+f4 is 2. The third chunk going back to 1
    // shows that a returning voice joins its earlier cluster.
    EXPECT_EQ(chunkLabels(outcome), (std::vector<std::string>{"1", "2", "1"}));
    EXPECT_TRUE(outcome.confidence.empty());
    EXPECT_TRUE(outcome.affiliations.empty());
    EXPECT_TRUE(lines.empty());
}

TEST_F(AurivoxDiarizerCall, ARoomRunLogsItsVoicesAtItsSensitivity) {
    struct Case {
        std::optional<float> clustering;
        const char* sensitivity;
    };
    // Without a given sensitivity the room threshold of 0.75 applies; a given 0.6 replaces it and
    // is printed with two decimals. Unlike a call run, a room run logs its line even when there is
    // no profile to match.
    for (const Case& c : {Case{std::nullopt, "0.75"}, Case{0.6f, "0.60"}}) {
        lines.clear();
        const DiarizationOutcome outcome = diarizer(false, c.clustering, true).diarize(system, std::nullopt, {});
        EXPECT_EQ(chunkLabels(outcome), (std::vector<std::string>{"1", "2", "1"}));
        EXPECT_EQ(lines, (std::vector<std::string>{std::string("diarize: room mode found 2 voices at sensitivity ") +
                                                   c.sensitivity + ", named 0 against 0 profiles"}));
    }
}

TEST_F(AurivoxDiarizerCall, InARoomTheRememberedVoiceIsNamedAndTheSeededUserIsMe) {
    store()->enroll("Dana", danaVoice, false, std::nullopt, std::string(""));
    store()->enroll("Me", DiarizerTestBed::voiceOf(bed.turn("me", "en+whisper", chunk, 0)), true);
    const fs::path room = bed.joined("room", {system, bed.turn("self", "en+whisper", chunk)});

    const DiarizationOutcome outcome = diarizer(true, 0.5f, true).diarize(room, std::nullopt, {});

    EXPECT_EQ(chunkLabels(outcome), (std::vector<std::string>{"1", "Dana", "1", "Me"}));
    EXPECT_EQ(outcome.confidence.count("Dana"), 1u);
    EXPECT_TRUE(outcome.affiliations.empty()) << "an empty affiliation is none";
    EXPECT_EQ(store()->selfProfile()->samples.size(), 1u) << "no self source, nothing enrolled";
    // The three voices are en+m3, Dana and the user. "Named 1 against 1 profile" counts Dana
    // alone: the seeded user is left out of both numbers although the store holds two profiles.
    EXPECT_EQ(lines,
              (std::vector<std::string>{"diarize: room mode found 3 voices at sensitivity 0.50, named 1 against 1 profile"}));
}

TEST_F(AurivoxDiarizerCall, ATrackErrorIsThrownUnchangedAndAModelFailureSaysWhichBundleIsMissing) {
    // The models are in place here, so the failure is the track's own, and it must not be turned
    // into DiarizerUnavailable.
    EXPECT_THROW(diarizer(true, std::nullopt, false).diarize(bed.temp / "missing.wav", std::nullopt, {}),
                 platform::avfoundation::AVFoundationError);
    // Offline mode keeps the hub from fetching the bundles that the cases below leave out; a
    // download would hide the error under test.
    aurivox::ModelHub::setOfflineMode(true);
    struct Case {
        bool segmentation;
        bool embedding;
        std::string missing;
    };
    for (const Case& c : {Case{false, false, "pyannote_segmentation.mlmodelc and wespeaker_v2.mlmodelc"},
                          Case{true, false, "wespeaker_v2.mlmodelc"}}) {
        // The cache has to be emptied first: placeModels copies without an overwrite option, so a
        // bundle left from SetUp would make the copy throw, or would still be there in a case that
        // needs it missing.
        fs::remove_all(bed.cache());
        bed.placeModels(c.segmentation, c.embedding);
        try {
            diarizer(true, std::nullopt, false).diarize(system, std::nullopt, {});
            ADD_FAILURE() << "diarized without " << c.missing;
        } catch (const DiarizerUnavailable& error) {
            const std::string expected = "Speaker separation is off: " + c.missing + " missing from " +
                                         bed.cache().string() + " (each needs model.onnx and metadata.json";
            // Only the start of the message is compared, because the underlying reason follows it
            // and may vary.
            EXPECT_EQ(std::string(error.what()).substr(0, expected.size()), expected) << error.what();
        }
    }
}

// A bundle counts when its model.onnx is there: a folder as the hub publishes it (Core ML's
// compiled files, no model.onnx) is as missing as no folder at all.
TEST(DiarizerAvailability, ABundleWithoutModelOnnxIsMissing) {
    const TempDir dir;
    const fs::path folder = dir / "speaker-diarization";
    EXPECT_EQ(DiarizerAvailability::missingBundles(folder),
              (std::vector<std::string>{"pyannote_segmentation.mlmodelc", "wespeaker_v2.mlmodelc"}));
    fs::create_directories(folder / "pyannote_segmentation.mlmodelc");
    platform::foundation::FileIO::write(folder / "pyannote_segmentation.mlmodelc" / "coremldata.bin", "x");
    fs::create_directories(folder / "wespeaker_v2.mlmodelc");
    // A one-byte model.onnx is enough for this check, and metadata.json is not needed for it,
    // though the message names both files. The other folder exists but holds just coremldata.bin,
    // so it stays on the list.
    platform::foundation::FileIO::write(folder / "wespeaker_v2.mlmodelc" / "model.onnx", "x");
    EXPECT_EQ(DiarizerAvailability::missingBundles(folder), std::vector<std::string>{"pyannote_segmentation.mlmodelc"});
    EXPECT_EQ(DiarizerAvailability::status(folder),
              "Speaker separation is off: pyannote_segmentation.mlmodelc missing from " + folder.string() +
                  " (each needs model.onnx and metadata.json; the hub's Core ML bundles cannot run here)");
    // While a bundle is missing, the status goes in front of the reason; once status is empty, as
    // at the end of this test, the reason is returned alone.
    EXPECT_EQ(DiarizerAvailability::explained("offline", folder), *DiarizerAvailability::status(folder) + ": offline");
    platform::foundation::FileIO::write(folder / "pyannote_segmentation.mlmodelc" / "model.onnx", "x");
    EXPECT_EQ(DiarizerAvailability::status(folder), std::nullopt);
    EXPECT_EQ(DiarizerAvailability::explained("offline", folder), "offline");
}

}  // namespace

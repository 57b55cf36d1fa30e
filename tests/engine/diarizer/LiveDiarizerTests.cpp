#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "DiarizerTestBed.h"
#include "aurivox/diarizer/DiarizerManager.h"
#include "aurivox/shared/download/ModelHub.h"
#include "core/speakers/SpeakerProfileStore.h"
#include "engine/stages/AurivoxDiarizer.h"
#include "engine/stages/LiveDiarizer.h"
#include "platform/avfoundation/AVAudioFormat.h"
#include "platform/avfoundation/AVAudioPCMBuffer.h"
#include "platform/foundation/FixedEnvironment.h"
#include "support/AudioTools.h"

using namespace mirelo;
using namespace mirelo::testing;
namespace fs = std::filesystem;
using platform::avfoundation::AVAudioCommonFormat;
using platform::avfoundation::AVAudioFormat;
using platform::avfoundation::AVAudioPCMBuffer;

namespace {

// In a recording made by turns(), turn i begins at i * 4 s, which labelTurn() counts on. The
// speech in it lasts 3.5 s, the figure the log lines show.
constexpr double turnSeconds = 4.0;  // each turn: 0.5 s of silence, then speech

class LiveDiarizerTest : public ::testing::Test {
protected:
    void SetUp() override { bed.placeModels(); }
    // A start() with both bundles in place turns the hub's offline switch on. The switch is
    // static, so it is put back here; otherwise later tests in the process would find it on.
    void TearDown() override { aurivox::ModelHub::setOfflineMode(false); }

    // The log sink holds a pointer to the fixture and appends to `lines`, so the diarizer must not
    // outlive the test.
    std::unique_ptr<LiveDiarizer> make(bool remember, double window = 120,
                                       LiveDiarizer::Tunables tunables = LiveDiarizer::Tunables{},
                                       std::optional<float> clustering = std::nullopt) {
        return std::make_unique<LiveDiarizer>(clustering, 0.3f, remember, window,
                                              [this](const std::string& line) { lines.push_back(line); }, tunables);
    }

    // One 4 s turn per voice, in order, as one recording.
    fs::path turns(const std::vector<std::string>& voices) {
        std::vector<fs::path> parts;
        for (const std::string& voice : voices)
            parts.push_back(bed.turn("turn" + std::to_string(made++), voice, turnSeconds));
        // The counter runs on for the joined file too, so two recordings made in one test do not
        // share a file name.
        return bed.joined("turns" + std::to_string(made++), parts);
    }

    // The recording fed as the microphone delivers it: 48 kHz mono float, 4096 frames a buffer.
    static void feed(LiveDiarizer& diarizer, const fs::path& wav) {
        // The turns are 16 kHz files. They are decoded at 48 kHz to fit the buffer format below,
        // so the diarizer has to bring the audio to its own rate itself.
        const std::vector<float> samples = AudioTools::decodeFirstChannel(wav, 48000);
        const auto format = *AVAudioFormat::make(AVAudioCommonFormat::pcmFormatFloat32, 48000, 1, false);
        for (size_t at = 0; at < samples.size(); at += 4096) {
            // The last buffer takes what is left: a 4 s turn has 192000 frames, which makes 46
            // full buffers and one of 3584.
            const auto frames = static_cast<unsigned>(std::min<size_t>(4096, samples.size() - at));
            auto buffer = *AVAudioPCMBuffer::make(format, frames);
            buffer.setFrameLength(frames);
            std::copy_n(samples.begin() + static_cast<std::ptrdiff_t>(at), frames, buffer.floatChannelData()[0]);
            diarizer.feed(std::move(buffer));
        }
    }

    // The speech of turn `index` of a turns() recording.
    static std::optional<std::string> labelTurn(LiveDiarizer& diarizer, int index) {
        // Skips the half second of silence that leads each turn: index 1 asks for 4.5 to 8.0 s.
        return diarizer.label(index * turnSeconds + 0.5, (index + 1) * turnSeconds);
    }

    std::vector<std::string> linesStarting(const std::string& prefix) const {
        std::vector<std::string> found;
        for (const std::string& line : lines)
            if (line.starts_with(prefix)) found.push_back(line);
        return found;
    }

    DiarizerTestBed bed;
    std::vector<std::string> lines;
    int made = 0;
};

// The audio is fed once, before start(), so the labels further down also show that start() keeps
// what was already held.
TEST_F(LiveDiarizerTest, NewVoicesAreNumberedAndAReturningVoiceKeepsItsLabel) {
    auto diarizer = make(false);
    const fs::path recording = turns({"en+m3", "en+f4", "en+m3"});
    feed(*diarizer, recording);
    EXPECT_EQ(labelTurn(*diarizer, 0), std::nullopt) << "not started";
    ASSERT_TRUE(diarizer->start());
    EXPECT_FLOAT_EQ(diarizer->assignThreshold(), 0.9f);
    // 120 s of window at 16000 samples a second.
    EXPECT_EQ(diarizer->capacity(), 1920000);

    EXPECT_EQ(labelTurn(*diarizer, 0), "Speaker 1");
    EXPECT_EQ(labelTurn(*diarizer, 1), "Speaker 2");
    EXPECT_EQ(labelTurn(*diarizer, 2), "Speaker 1");
    ASSERT_GE(lines.size(), 4u);
    EXPECT_EQ(lines[0], "livediarize: ready at sensitivity 0.75, 0 remembered voices");
    // With no speaker known yet there is nothing to measure against, hence no nearest one and an
    // infinite distance; the voice is taken as new.
    EXPECT_EQ(lines[1], "livediarize: 3.5s \u2192 1 (nearest none at inf, assign at 0.90)");
    // The distance depends on the embeddings, so only the text before it is compared.
    EXPECT_TRUE(lines[2].starts_with("livediarize: 3.5s \u2192 2 (nearest 1 at ")) << lines[2];
    EXPECT_TRUE(lines[3].starts_with("livediarize: 3.5s \u2192 1 (nearest 1 at 0.")) << lines[3];
    EXPECT_TRUE(aurivox::ModelHub::offlineMode());
}

TEST_F(LiveDiarizerTest, TheUsersVoiceIsMeAndARememberedVoiceIsNamed) {
    const auto store = SpeakerProfileStore::shared(AurivoxDiarizer::profilesURL());
    store->enroll("Me", DiarizerTestBed::voiceOf(bed.turn("me", "en+whisper", 10, 0)), true);
    store->enroll("Dana", DiarizerTestBed::voiceOf(bed.turn("dana", "en+f4", turnSeconds)));
    const fs::path recording = turns({"en+whisper", "en+f4", "en+m3", "en+whisper"});

    for (const bool remember : {true, false}) {
        // The ready line is looked for at index 0, so the lines of the first pass have to go.
        lines.clear();
        // The stand-in embeddings of en+whisper and en+f4 lie close: a stricter sensitivity
        // keeps them apart.
        auto diarizer = make(remember, 120, LiveDiarizer::Tunables{}, 0.5f);
        ASSERT_TRUE(diarizer->start());
        feed(*diarizer, recording);
        // Named voices use up no number: with memory on, en+m3 is the third voice heard and still
        // becomes Speaker 1. With memory off the enrolled profiles are ignored, the user's own
        // included, and the three voices are numbered in the order they appear.
        const std::vector<std::optional<std::string>> expected =
            remember ? std::vector<std::optional<std::string>>{"Me", "Dana", "Speaker 1", "Me"}
                     : std::vector<std::optional<std::string>>{"Speaker 1", "Speaker 2", "Speaker 3", "Speaker 1"};
        for (int turn = 0; turn < 4; ++turn) EXPECT_EQ(labelTurn(*diarizer, turn), expected[turn]) << turn;
        // Two voices are enrolled but one is counted, because the user's own does not count as a
        // remembered voice.
        EXPECT_EQ(lines[0], std::string("livediarize: ready at sensitivity 0.50, ") + (remember ? "1 remembered voice" : "0 remembered voices"));
    }
}

TEST_F(LiveDiarizerTest, TurnsThatCannotBeJudgedAreRefusedAndKeepThePreviousLabel) {
    // Turn 0: en+m3; then 2 s of silence; turn 1 (at 6 s): en+f4; turn 2 (at 10 s): en+f4.
    const fs::path silence = bed.temp / "silence.wav";
    AudioTools::run("sox -n -r 16000 -c 1 -b 16 " + AudioTools::quoted(silence) + " trim 0 2");
    // The 13 s window is one second shorter than the 14 s fed in the end, so the first second has
    // dropped out by the time the cases run.
    auto diarizer = make(false, 13);
    ASSERT_TRUE(diarizer->start());
    // No turn has been labelled yet, so this refusal has no previous label to fall back on.
    EXPECT_EQ(diarizer->label(0.5, 3.5), std::nullopt);
    EXPECT_EQ(lines.back(), "livediarize: no label (ring) \u2014 0.5\u20133.5s asked, 0.0s fed, 13s held");

    // The first turn is labelled before the rest is fed, since the rest pushes its beginning out
    // of the window.
    feed(*diarizer, bed.joined("first", {bed.turn("m3", "en+m3", 4)}));
    EXPECT_EQ(diarizer->label(0.5, 4.0), "Speaker 1");
    feed(*diarizer, bed.joined("rest", {silence, bed.turn("f4", "en+f4", 4), bed.turn("f4b", "en+f4", 4)}));
    // 14 s fed, the last 13 s held.
    struct Case {
        double start, end;
        const char* line;
    };
    const double nan = std::numeric_limits<double>::quiet_NaN();
    for (const Case& c : {
             // The window now reaches from 1 s to 14 s, so a start at 0.5 s lies before it, and a
             // NaN start is refused for the same reason. The last three spans lie inside and fail
             // other checks: 0.9 s is too short, 4.2 to 5.8 s falls into the silence between 4 and
             // 6 s, and 1.5 s of en+f4 matches no known voice while being under the 2 s a new one
             // needs by default.
             Case{0.5, 4.0, "livediarize: no label (ring) \u2014 0.5\u20134.0s asked, 14.0s fed, 13s held"},
             Case{nan, 5.0, "livediarize: no label (ring) \u2014 nan\u20135.0s asked, 14.0s fed, 13s held"},
             Case{6.5, 7.4, "livediarize: no label (short) \u2014 0.9s"},
             Case{4.2, 5.8, "livediarize: no label (silent) \u2014 1.6s at rms 0.0000"},
             Case{6.5, 8.0, "livediarize: no label (short-new) \u2014 1.5s, nearest 1."},
         }) {
        EXPECT_EQ(diarizer->label(c.start, c.end), "Speaker 1") << c.line;
        EXPECT_TRUE(lines.back().starts_with(c.line)) << lines.back();
    }

    // A database whose id counter is used up declines the next new voice.
    diarizer->adjustSpeakers([](aurivox::SpeakerManager& speakers) {
        const std::vector<float> voice = speakers.getSpeaker("1")->currentEmbedding;
        // The only speaker left holds the en+m3 voice under the largest signed 64-bit number. The
        // span asked next is en+f4, which does not match it and would need a higher id; as there
        // is none, the label stays the previous one.
        speakers.initializeKnownSpeakers({aurivox::Speaker("9223372036854775807", "last", voice)},
                                         aurivox::SpeakerInitializationMode::skip, true);
    });
    EXPECT_EQ(diarizer->label(10.5, 14.0), "Speaker 1");
    EXPECT_EQ(lines.back(), "livediarize: no label (assign) \u2014 3.5s, 256 dims \u2192 nil");
}

TEST_F(LiveDiarizerTest, RefusalsAndDecisionsAreLoggedUpToTheirCaps) {
    auto diarizer = make(false, 30);
    ASSERT_TRUE(diarizer->start());
    feed(*diarizer, turns({"en+m3"}));
    // Only 4 s were fed, so 20 to 21 s lies outside the window. Of the six refusals three are
    // logged in full, and one further line says that the rest are not.
    for (int i = 0; i < 6; ++i) EXPECT_EQ(diarizer->label(20, 21), std::nullopt);
    EXPECT_EQ(diarizer->label(1, 1.5), std::nullopt);
    // The cap limits the log only: 24 of these 26 decisions are written, yet each call gets its
    // label.
    for (int i = 0; i < 26; ++i) EXPECT_EQ(labelTurn(*diarizer, 0), "Speaker 1");

    EXPECT_EQ(linesStarting("livediarize: no label (ring)").size(), 3u);
    EXPECT_EQ(linesStarting("livediarize: further ring refusals not logged").size(), 1u);
    EXPECT_EQ(linesStarting("livediarize: no label (short)").size(), 1u) << "each reason counts on its own";
    EXPECT_EQ(linesStarting("livediarize: 3.5s \u2192 1 ").size(), 24u);
}

TEST_F(LiveDiarizerTest, AMergeGivesBothSpeakersTheDestinationsLabel) {
    LiveDiarizer::Tunables tunables;
    tunables.mergeFactor = 3;  // any two voices count as one
    auto diarizer = make(false, 120, tunables);
    ASSERT_TRUE(diarizer->start());
    feed(*diarizer, turns({"en+m3", "en+f4"}));
    // The entries alternate between the two turns. The merge does not come at once: the second
    // turn is still Speaker 2 at indexes 1, 3 and 5, and the same audio gives Speaker 1 at index
    // 7.
    const std::vector<std::string> expected{"Speaker 1", "Speaker 2", "Speaker 1", "Speaker 2", "Speaker 1",
                                            "Speaker 2", "Speaker 1", "Speaker 1", "Speaker 1"};
    for (size_t i = 0; i < expected.size(); ++i) EXPECT_EQ(labelTurn(*diarizer, static_cast<int>(i % 2)), expected[i]) << i;
    EXPECT_EQ(linesStarting("livediarize: merged "), (std::vector<std::string>{"livediarize: merged Speaker 2 into Speaker 1"}));
}

TEST_F(LiveDiarizerTest, WithoutModelsItIsUnavailableAndGivesNoLabels) {
    fs::remove_all(bed.cache());
    // With the hub offline the bundles just removed cannot be fetched, so start() has to fail
    // instead of downloading them.
    aurivox::ModelHub::setOfflineMode(true);
    auto diarizer = make(false);
    // There is no reason to report until start() has been tried.
    EXPECT_EQ(diarizer->unavailableReason(), std::nullopt);
    EXPECT_FALSE(diarizer->start());
    ASSERT_EQ(lines.size(), 1u);
    // The line says which bundles are missing, then the hub's own error.
    ASSERT_TRUE(diarizer->unavailableReason());
    EXPECT_TRUE(diarizer->unavailableReason()->starts_with(
        "Speaker separation is off: pyannote_segmentation.mlmodelc and wespeaker_v2.mlmodelc missing from " +
        bed.cache().string()))
        << *diarizer->unavailableReason();
    EXPECT_EQ(lines[0], "livediarize: unavailable (" + *diarizer->unavailableReason() + ") \u2014 live turns stay \"Me\"");
    EXPECT_TRUE(lines[0].ends_with(") \u2014 live turns stay \"Me\"")) << lines[0];
    feed(*diarizer, turns({"en+m3"}));
    EXPECT_EQ(labelTurn(*diarizer, 0), std::nullopt);
    EXPECT_EQ(lines.size(), 1u) << "nothing is refused before a start";
}

TEST_F(LiveDiarizerTest, AnEmptyWindowRefusesEveryTurn) {
    // A window of 0 s does not stop start(), and the time fed is still counted, but with nothing
    // held the span asked for lies outside.
    auto diarizer = make(false, 0);
    ASSERT_TRUE(diarizer->start());
    feed(*diarizer, turns({"en+m3"}));
    EXPECT_EQ(labelTurn(*diarizer, 0), std::nullopt);
    EXPECT_EQ(lines.back(), "livediarize: no label (ring) \u2014 0.5\u20134.0s asked, 4.0s fed, 0s held");
}

// "Whole" means the whole text, not integers: 2.5 is taken, while a space on either side, a word
// or an empty value leaves the default of 2 s.
TEST(LiveDiarizerTunables, ReadWholeNumbersFromTheEnvironment) {
    struct Case {
        std::optional<std::string> value;
        float minNew;
    };
    for (const Case& c : {Case{"2.5", 2.5f}, Case{" 2.5", 2.0f}, Case{"2.5 ", 2.0f}, Case{"two", 2.0f},
                          Case{"", 2.0f}, Case{std::nullopt, 2.0f}}) {
        platform::foundation::FixedEnvironment environment;
        if (c.value) environment.set("MIRELO_LIVE_MINNEW", *c.value);
        EXPECT_FLOAT_EQ(LiveDiarizer::Tunables::from(environment).minNewVoiceSeconds, c.minNew)
            << c.value.value_or("(absent)");
    }
    // Each variable sets its own field, and the one not given here keeps its default.
    const auto all = LiveDiarizer::Tunables::from(platform::foundation::FixedEnvironment{
        {"MIRELO_LIVE_SHORT", "4"}, {"MIRELO_LIVE_JOIN", "1.3"}, {"MIRELO_LIVE_MERGE", "0.8"}});
    EXPECT_FLOAT_EQ(all.minNewVoiceSeconds, 2.0f);
    EXPECT_FLOAT_EQ(all.shortTurnSeconds, 4.0f);
    EXPECT_FLOAT_EQ(all.joinFactor, 1.3f);
    EXPECT_FLOAT_EQ(all.mergeFactor, 0.8f);
}

}  // namespace

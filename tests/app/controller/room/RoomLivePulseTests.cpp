/*
 * Starts recordings on a controller whose microphone records a room and checks when voices are
 * named live and how the name reaches live.md. Each test settles the configuration, builds the
 * controller through make(), starts the recording and then waits for lines in the shared log,
 * since the live work reports there as it gets going. The transcript text is scripted while the
 * diarizer listens to the audio, so a named turn in the note joins the two.
 */
#include "app/controller/pulse/ControllerPulseFixture.h"

#include "DiarizerTestBed.h"
#include "aurivox/shared/download/ModelHub.h"
#include "platform/foundation/FileIO.h"
#include "platform/speech/Locale.h"
#include "support/ScriptedRecognizer.h"

namespace mirelo {
namespace {

using testing::ScriptedRecognizer;
using testing::waitFor;

// A room recording on the daemon: the live diarizer runs on the generated stand-in models,
// the microphone's live transcriber on a scripted recognizer.
class RoomOnPulse : public testing::ControllerOnPulse {
protected:
    RoomOnPulse() {
        config_.micRecordsARoom = true;
        config_.rememberVoices = false;
        bed_.placeModels();
    }
    // The offline switch is static and would outlast the fixture, so it is turned off again for
    // the tests that follow in the same process.
    ~RoomOnPulse() override { aurivox::ModelHub::setOfflineMode(false); }

    // The steps are captured by value because the factory may be called after make() has returned.
    // It ignores its bool, so every transcriber it serves plays the same script.
    AppController& make(std::vector<ScriptedRecognizer::Step> steps = {}) {
        auto options = testing::testOptions(dir_.path(), lines_);
        options.liveTranscriberServices = [this, steps](bool) {
            ScriptedRecognizer::Script script;
            script.steps = steps;
            return LiveTrackTranscriber::Services{ScriptedRecognizer::make(script),
                                                  [] { return platform::speech::Locale("en_US"); },
                                                  [this](std::string_view line) { lines_.sink()(std::string(line)); }};
        };
        return ControllerOnPulse::make(options);
    }
    std::string liveNote() const { return platform::foundation::FileIO::read(support() / "live.md"); }

    testing::DiarizerTestBed bed_;
};

struct RoomCase {
    std::string name;
    double sensitivity;
    bool isCall;
    std::optional<std::string> ready;  // the diarizer's first line, if one runs
};

class RoomDiarizer : public RoomOnPulse, public ::testing::WithParamInterface<RoomCase> {};

TEST_P(RoomDiarizer, RunsForARoomThatIsNoCallAtItsSensitivity) {
    const auto& c = GetParam();
    config_.roomVoiceSensitivity = c.sensitivity;
    auto& controller = make();
    controller.setRecordingIsCall(c.isCall);
    ASSERT_TRUE(start());
    ASSERT_TRUE(waitFor([&] { return lines_.contains("live: mic track streaming to live.md"); }));
    // The awaited line is the beginning of this longer one, so the wait ends with or without a
    // room and this check tells the two apart.
    const bool room = lines_.contains("live: mic track streaming to live.md (room: naming voices live)");
    EXPECT_EQ(room, c.ready.has_value());
    if (c.ready) {
        ASSERT_TRUE(waitFor([&] { return lines_.contains("livediarize: ready"); }));
        EXPECT_TRUE(lines_.contains(*c.ready)) << lines_.lines()[static_cast<std::size_t>(lines_.indexOf("livediarize: ready"))];
    } else {
        // A line that must not appear cannot be waited for, so a stray diarizer gets 300 ms to log
        // something first.
        testing::spin(std::chrono::milliseconds(300));
        EXPECT_FALSE(lines_.contains("livediarize:"));
    }
    controller.stopRecordingAndProcess(false);
}

// A configured sensitivity of 0 is reported as 0.75, while 0.5 is used as given.
INSTANTIATE_TEST_SUITE_P(
    Rooms, RoomDiarizer,
    ::testing::Values(RoomCase{"DefaultSensitivity", 0, false, "livediarize: ready at sensitivity 0.75, 0 remembered voices"},
                      RoomCase{"OwnSensitivity", 0.5, false, "livediarize: ready at sensitivity 0.50, 0 remembered voices"},
                      RoomCase{"ACallIsNoRoom", 0, true, std::nullopt}),
    [](const auto& info) { return info.param.name; });

TEST_F(RoomOnPulse, TurnsAreNamedByTheVoiceHeard) {
    // One turn over the first 6 s the microphone delivers, asked once they are in.
    auto& controller = make({{6.0, ScriptedRecognizer::finalResult(0.0, 6.0, "the room talks about the plan")}});
    ASSERT_TRUE(start());
    ASSERT_TRUE(waitFor([&] { return lines_.contains("(room: naming voices live)"); }));
    ASSERT_TRUE(waitFor([&] { return lines_.contains("livediarize: ready"); }));
    // The spoken words differ from the scripted ones, so the note's text can only come from the
    // script.
    speak("Let us go through the plan for the launch and the budget we agreed on.", testing::PulseDaemon::micFeed,
          "en+m3");
    // Waits for the text under any name, so a wrong speaker fails the next check and shows the
    // note.
    ASSERT_TRUE(waitFor([&] { return liveNote().find("the room talks about the plan") != std::string::npos; }))
        << liveNote();
    EXPECT_NE(liveNote().find("**Speaker 1:** [0:00] the room talks about the plan"), std::string::npos) << liveNote();
    controller.stopRecordingAndProcess(false);
}

}  // namespace
}  // namespace mirelo

/*
 * Checks the live transcript note that is written while a recording runs, with scripted
 * recognizers in place of real speech recognition. The options hand each new transcriber a script
 * for its track, the capture feeds it audio from the daemon, and the tests poll the note files for
 * the scripted words. They cover the times and speakers of a call's two tracks, the separation of
 * a carried piece from the next one, and a transcriber that cannot start. Scripts have to be set
 * before the start that uses them.
 */
#include "app/controller/pulse/ControllerPulseFixture.h"

#include <atomic>
#include <mutex>

#include "platform/foundation/FileIO.h"
#include "platform/speech/Locale.h"
#include "support/ScriptedRecognizer.h"

namespace mirelo {
namespace {

using platform::foundation::Date;
using platform::foundation::Uuid;
using testing::ScriptedRecognizer;
using testing::waitFor;

// The fixed time at which recordings start; the system track's clock is set relative to it, so the
// offset between the tracks is exact.
constexpr double startSeconds = 800000000.0;

// Recordings on the daemon whose live transcribers run on scripted recognizers: each new
// transcriber takes the next script of its track, in order (the last one repeats).
class LiveTranscriptOnPulse : public testing::ControllerOnPulse {
protected:
    AppController::Options options() {
        auto options = testing::testOptions(dir_.path(), lines_);
        options.clock = [] { return Date::fromReferenceSeconds(startSeconds); };
        // Called for each transcriber that is made, with the track it is for; the two tracks count
        // their scripts separately.
        options.liveTranscriberServices = [this](bool systemTrack) {
            // Guards the script counters and the list of backends, which both tracks' transcribers
            // share.
            std::lock_guard lock(mutex_);
            auto& scripts = systemTrack ? systemScripts_ : micScripts_;
            auto& used = systemTrack ? systemMade_ : micMade_;
            // With two scripts the transcribers get indexes 0, 1, 1 and so on. A track's list must
            // hold at least one script, or at() throws.
            const auto& script = scripts.at(std::min(used, scripts.size() - 1));
            ++used;
            auto backend = ScriptedRecognizer::make(script);
            // Kept so that a test can still ask the recognizers how often they were finished.
            backends_.push_back(backend);
            return LiveTrackTranscriber::Services{backend, [] { return platform::speech::Locale("en_US"); },
                                                  [this](std::string_view line) { lines_.sink()(std::string(line)); }};
        };
        return options;
    }

    // A file that does not exist yet reads as empty, so the waits can begin before the note is
    // written.
    std::string note(const std::filesystem::path& file) const {
        return std::filesystem::exists(file) ? platform::foundation::FileIO::read(file) : std::string();
    }
    std::string liveNote() const { return note(support() / "live.md"); }
    bool noteHas(const std::string& piece) const { return liveNote().find(piece) != std::string::npos; }
    bool ended(const std::filesystem::path& file) const {
        return note(file).find("status: ended") != std::string::npos;
    }

    // The steps belong to the running session; the results in atFinish come out when the
    // transcriber is finished, as words still held at the stop.
    static ScriptedRecognizer::Script script(std::vector<ScriptedRecognizer::Step> steps,
                                             std::vector<platform::speech::TranscriptionResult> atFinish = {}) {
        ScriptedRecognizer::Script script;
        script.steps = std::move(steps);
        script.atFinish = std::move(atFinish);
        return script;
    }

    std::mutex mutex_;
    // One empty script by default, so a track that a test does not care about still gets a
    // recognizer, one that says nothing.
    std::vector<ScriptedRecognizer::Script> micScripts_{script({})};
    std::vector<ScriptedRecognizer::Script> systemScripts_{script({})};
    std::size_t micMade_ = 0;
    std::size_t systemMade_ = 0;
    std::vector<std::shared_ptr<ScriptedRecognizer>> backends_;
};

TEST_F(LiveTranscriptOnPulse, ACallsTurnsAreMeAndOthersOnTheRecordingsClock) {
    // The microphone track has no offset: 0.2 s is shown as [0:00] and 40 s as [0:40].
    micScripts_ = {script({{0.1, ScriptedRecognizer::finalResult(0.2, 0.9, "hello from the microphone")},
                           {0.2, ScriptedRecognizer::volatileResult("words in progress")}},
                          {ScriptedRecognizer::finalResult(40, 41, "my closing words")})};
    // The system track starts 2.5 s after the recording: its turn at 3.0 s of that track lies
    // at 5.5 s of the recording.
    systemScripts_ = {script({{0.1, ScriptedRecognizer::finalResult(3.0, 3.8, "the other side speaks")}},
                             {ScriptedRecognizer::finalResult(50.2, 51, "their closing words")})};
    launchMeetingApp();
    auto options = this->options();
    options.makeSystemCapturer = [] {
        SystemAudioCapturer::Options capturer;
        // Puts the system track 2.5 s behind the recording. Its turn at 50.2 s therefore lies at
        // 52.7 s and is shown as [0:53], so times are rounded and not cut off.
        capturer.now = [] { return Date::fromReferenceSeconds(startSeconds + 2.5); };
        return std::make_shared<SystemAudioCapturer>(capturer);
    };
    auto& controller = make(options);
    controller.setRecordingIsCall(true);
    ASSERT_TRUE(start());
    // Taken while the recording runs, because the wait after the stop needs it to find the row.
    const Uuid id = *controller.currentRecordID();

    ASSERT_TRUE(waitFor([&] { return noteHas("words in progress"); })) << liveNote();
    EXPECT_TRUE(noteHas("**Me:** [0:00] hello from the microphone"));
    EXPECT_TRUE(noteHas("status: recording"));
    EXPECT_EQ(controller.overlayPanel().model().partial(), "");  // no overlay here
    EXPECT_TRUE(lines_.contains("live: mic track streaming to live.md"));
    EXPECT_FALSE(lines_.contains("(room: naming voices live)"));
    // The spoken words do not matter, as the text comes from the script; the sound only gives the
    // system track something to capture.
    speak("Thanks for joining, shall we begin?", testing::PulseDaemon::speakers);
    ASSERT_TRUE(waitFor([&] { return noteHas("**Others:** [0:06] the other side speaks"); })) << liveNote();
    EXPECT_TRUE(lines_.contains("live: system track streaming to live.md"));
    // Both trees of the knowledge root get the same note.
    EXPECT_EQ(note(dir_ / "notes" / "Mirelo Live.md"), liveNote());
    EXPECT_EQ(note(dir_ / "notes" / ".mirelo" / "live.md"), liveNote());

    controller.stopRecordingAndProcess(false);
    ASSERT_TRUE(waitFor([&] { return ended(support() / "live.md"); }));
    ASSERT_TRUE(settled(id));
    // What the transcribers still held when the stop finished them came before the end.
    const std::string final = liveNote();
    EXPECT_NE(final.find("**Me:** [0:40] my closing words"), std::string::npos) << final;
    EXPECT_NE(final.find("**Others:** [0:53] their closing words"), std::string::npos) << final;
    // Words delivered by the stop itself must still be filed above the closing line.
    EXPECT_LT(final.find("their closing words"), final.find("> Call ended"));
    // Unconfirmed text is shown while recording but may not remain in the finished note.
    EXPECT_EQ(final.find("words in progress"), std::string::npos);
    // Exactly one finish for each recognizer: none would lose the held words, and two would mean
    // the stop ran twice for a track.
    for (const auto& backend : backends_) EXPECT_EQ(backend->finishCalls(), 1);
}

TEST_F(LiveTranscriptOnPulse, LateTurnsOfACarriedPieceStayInItsOwnNote) {
    // The order matters: the first transcriber made takes the first script, and the one for the
    // continued piece takes the second.
    micScripts_ = {script({{0.1, ScriptedRecognizer::finalResult(1, 2, "the first piece speaks")}},
                          {ScriptedRecognizer::finalResult(3, 4, "late words of the first piece")}),
                   script({{0.1, ScriptedRecognizer::finalResult(1, 2, "the second piece speaks")}})};
    auto& controller = make(options());
    ASSERT_TRUE(start());
    ASSERT_TRUE(waitFor([&] { return noteHas("the first piece speaks"); }));

    // The next piece's note lies under another knowledge root, so each piece's can be read.
    const auto firstRoot = dir_ / "notes";
    const auto secondRoot = dir_ / "elsewhere";
    // Stops the piece as one to be carried on. The root is changed only after this, so the first
    // note has already been tied to the old one.
    controller.stopRecordingAndProcess(true);
    auto config = controller.config();
    config.destinations.knowledgeRoot = secondRoot.string();
    controller.setConfig(config);
    // The second argument continues the carried recording, which brings up a new transcriber with
    // the second script.
    ASSERT_TRUE(start(false, true));
    ASSERT_TRUE(waitFor([&] { return noteHas("the second piece speaks"); })) << liveNote();
    // The first note must reach its end although the next piece is already being written.
    ASSERT_TRUE(ended(firstRoot / "Mirelo Live.md"));

    const std::string first = note(firstRoot / "Mirelo Live.md");
    EXPECT_NE(first.find("late words of the first piece"), std::string::npos) << first;
    EXPECT_LT(first.find("late words of the first piece"), first.find("> Call ended"));
    EXPECT_EQ(first.find("the second piece speaks"), std::string::npos);
    const std::string second = liveNote();
    // The copy in the support folder follows the current piece, so it now matches the note under
    // the second root.
    EXPECT_EQ(second, note(secondRoot / "Mirelo Live.md"));
    EXPECT_NE(second.find("status: recording"), std::string::npos);
    // This fragment occurs in both turns of the first script, so neither may have leaked into the
    // new note.
    EXPECT_EQ(second.find("first piece"), std::string::npos) << second;

    controller.stopRecordingAndProcess(false);
    ASSERT_TRUE(waitFor([&] { return ended(secondRoot / "Mirelo Live.md"); }));
}

TEST_F(LiveTranscriptOnPulse, AMicrophoneTranscriberThatCannotStartLeavesTheCaptureRunning) {
    // Changes the default script in place; being the only one, it applies to every microphone
    // transcriber of this test.
    micScripts_.front().sessionFails = true;
    auto& controller = make(options());
    ASSERT_TRUE(start());
    ASSERT_TRUE(waitFor([&] { return noteHas("status: recording"); }));
    // The streaming line must stay absent, so it is given 300 ms in which it could appear.
    testing::spin(std::chrono::milliseconds(300));
    EXPECT_FALSE(lines_.contains("live: mic track streaming"));
    EXPECT_TRUE(controller.state().isRecording());
    const Uuid id = *controller.currentRecordID();
    speak("Still recording without a live transcript.");
    controller.stopRecordingAndProcess(false);
    ASSERT_TRUE(settled(id));
    // The recording itself has to complete, and the note is closed below even though no turn was
    // ever written to it.
    EXPECT_EQ(row(id).status, RecordingRecord::Status::completed);
    EXPECT_TRUE(ended(support() / "live.md"));
}

}  // namespace
}  // namespace mirelo

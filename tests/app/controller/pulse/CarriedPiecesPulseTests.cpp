#include "app/controller/pulse/ControllerPulseFixture.h"

#include <cmath>
#include <fstream>

namespace mirelo {
namespace {

using platform::foundation::Date;
using platform::foundation::Uuid;
using testing::AudioTools::decodeFirstChannel;
using testing::AudioTools::probeDuration;
using testing::AudioTools::rms;
using testing::waitFor;

constexpr int rate = 16000;

class CarriedPieces : public testing::ControllerOnPulse {
protected:
    // Stops the piece as a carried fragment and waits until it is held.
    void carry() {
        const auto held = controller_->carriedFragments().size();
        controller_->stopRecordingAndProcess(true);
        ASSERT_TRUE(waitFor([&] { return controller_->carriedFragments().size() == held + 1; }));
    }
    std::filesystem::path folderOf(const Uuid& id) const { return support() / "captures" / id.string(); }
};

TEST_F(CarriedPieces, TwoCarryingStopsAndAFinalStopMakeOneMeeting) {
    auto& controller = make();
    ASSERT_TRUE(start());
    const Uuid first = *controller.currentRecordID();
    speak("This is the first part of the meeting.");
    carry();
    EXPECT_EQ(controller.state(), AppController::State::processing());
    EXPECT_FALSE(controller.history().record(first));  // a piece has no row of its own
    EXPECT_TRUE(controller.relaunch().loadMarker());   // kept, so a quit resumes the meeting
    EXPECT_TRUE(std::filesystem::exists(support() / "fragments.json"));
    EXPECT_TRUE(lines_.contains("s fragment to stitch into this meeting (1 held)"));

    testing::spin(std::chrono::milliseconds(1200));
    ASSERT_TRUE(start(true, false));  // a recovery start keeps what is held
    EXPECT_EQ(controller.carriedFragments().size(), 1u);
    speak("And here comes the second part.");
    carry();
    EXPECT_TRUE(lines_.contains("s fragment to stitch into this meeting (2 held)"));

    testing::spin(std::chrono::milliseconds(1200));
    ASSERT_TRUE(start(true, false));
    const Uuid last = *controller.currentRecordID();
    const Date thirdSince = *controller.state().since();
    speak("Finally the third part closes it.");
    const auto pieces = controller.carriedFragments();
    ASSERT_EQ(pieces.size(), 2u);
    const double firstLength = probeDuration(pieces[0].micAudioURL.path());
    const double secondLength = probeDuration(pieces[1].micAudioURL.path());
    controller.stopRecordingAndProcess(false);
    ASSERT_TRUE(settled(last));

    // One row, at the first piece's start; nothing held any more.
    const auto rows = controller.history().records();
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows.front().id, last);
    EXPECT_EQ(rows.front().status, RecordingRecord::Status::completed) << rows.front().errorText.value_or("");
    const Date origin = pieces.front().startedAt;
    EXPECT_NEAR(rows.front().recordedAt.secondsSince1970(), std::floor(origin.secondsSince1970()), 1.0);
    EXPECT_TRUE(controller.carriedFragments().empty());
    EXPECT_FALSE(std::filesystem::exists(support() / "fragments.json"));
    EXPECT_FALSE(controller.relaunch().loadMarker());
    EXPECT_TRUE(lines_.contains("recovery: stitching 3 fragments spanning "));

    const Recording recording = handedOver();
    const auto meeting = folderOf(last) / "meeting-mic.m4a";
    EXPECT_EQ(recording.audioURL.path(), meeting);
    EXPECT_EQ(recording.micAudioURL->path(), meeting);
    EXPECT_EQ(recording.startedAt, origin);
    EXPECT_EQ(recording.systemAudioStartOffset, 0.0);

    // The row points at the whole meeting, and the pieces' CAFs gave way to it.
    EXPECT_EQ(rows.front().audioPath, meeting.string());
    EXPECT_FALSE(std::filesystem::exists(pieces[0].micAudioURL.path()));
    EXPECT_FALSE(std::filesystem::exists(pieces[1].micAudioURL.path()));
    EXPECT_FALSE(std::filesystem::exists(folderOf(last) / "audio.caf"));
    EXPECT_TRUE(lines_.contains("backups: replaced 3 crash-safe CAFs with meeting-mic.m4a"));

    // Each piece at its real offset from the origin, silence between them.
    const double secondAt = pieces[1].startedAt.secondsSince(origin);
    const double thirdAt = thirdSince.secondsSince(origin);
    const double length = probeDuration(meeting);
    // The meeting runs from the origin to the stop at most: a loaded machine's capture starts
    // late and gives less audio than the wall clock, never more.
    ASSERT_TRUE(recording.endedAt);
    EXPECT_LE(length, recording.endedAt->secondsSince(origin) + 0.3);
    EXPECT_GT(length, thirdAt + 0.5);
    const auto samples = decodeFirstChannel(meeting, rate);
    EXPECT_GT(rms(samples, rate, 0, firstLength), 0.01);
    EXPECT_LT(rms(samples, rate, firstLength + 0.15, secondAt - 0.15), 0.002);
    EXPECT_GT(rms(samples, rate, secondAt, secondAt + secondLength), 0.01);
    EXPECT_LT(rms(samples, rate, secondAt + secondLength + 0.15, thirdAt - 0.25), 0.002);
    EXPECT_GT(rms(samples, rate, thirdAt, length), 0.01);
}

// One letter per piece of a meeting, in order: h for a piece that heard speech, s for one
// that heard nothing.
class MeetingSilence : public CarriedPieces, public ::testing::WithParamInterface<std::string> {};

// A meeting recorded in several pieces is silent (its row, and the list's "No audio captured")
// only when every piece heard nothing, whichever piece did.
TEST_P(MeetingSilence, IsSilentOnlyWhenEveryPieceWas) {
    const std::string pieces = GetParam();
    auto& controller = make();
    for (std::size_t i = 0; i < pieces.size(); ++i) {
        ASSERT_TRUE(start(i > 0, false));
        if (pieces[i] == 'h')
            speak("This is part " + std::to_string(i + 1) + " of the meeting.");
        else
            testing::spin(std::chrono::milliseconds(800));
        if (i + 1 < pieces.size()) {
            ASSERT_NO_FATAL_FAILURE(carry());
        }
    }
    const Uuid last = *controller.currentRecordID();
    controller.stopRecordingAndProcess(false);
    ASSERT_TRUE(settled(last));
    EXPECT_TRUE(lines_.contains("recovery: stitching " + std::to_string(pieces.size()) + " fragments"));

    const bool everyPieceSilent = pieces.find('h') == std::string::npos;
    EXPECT_EQ(row(last).silent.value_or(false), everyPieceSilent);
    const auto item = std::find_if(controller.allRecents().begin(), controller.allRecents().end(),
                                   [&](const auto& i) { return i.id == last; });
    ASSERT_NE(item, controller.allRecents().end());
    EXPECT_EQ(item->isEmpty, everyPieceSilent);
}

INSTANTIATE_TEST_SUITE_P(Pieces, MeetingSilence, ::testing::Values("hs", "sh", "ss", "shs", "ssh", "sss"),
                         [](const auto& info) { return info.param; });

TEST_F(CarriedPieces, AnOrdinaryStartFilesHeldPiecesAsARecordingOfTheirOwn) {
    auto& controller = make();
    ASSERT_TRUE(start());
    const std::string title = row(*controller.currentRecordID()).title;
    speak("A meeting that was cut short.");
    carry();
    const auto held = controller.carriedFragments();
    ASSERT_TRUE(start());  // a fresh meeting
    EXPECT_TRUE(controller.carriedFragments().empty());
    EXPECT_TRUE(lines_.contains("recovery: filing 1 held fragment as a recording of its own"));
    const Uuid fresh = *controller.currentRecordID();
    ASSERT_TRUE(waitFor([&] { return std::filesystem::exists(contextCopy()); }));

    const auto rows = controller.history().records();
    ASSERT_EQ(rows.size(), 2u);
    const auto filed = rows.back().id == fresh ? rows.front() : rows.back();
    ASSERT_TRUE(waitFor([&] { return row(filed.id).status == RecordingRecord::Status::completed; }));
    EXPECT_EQ(row(filed.id).title, title);  // as the piece's own row had it
    // Filed under its capture folder's id, ending where its audio does.
    EXPECT_EQ(filed.id.string(), held.front().micAudioURL.deletingLastPathComponent().lastPathComponent());
    EXPECT_EQ(handedOver().id, filed.id);
    EXPECT_TRUE(row(filed.id).endedAt);
    EXPECT_EQ(handedOver().audioURL, held.front().micAudioURL);
    // It ends where its audio does, not when it was filed.
    ASSERT_TRUE(handedOver().durationSeconds());
    EXPECT_NEAR(*handedOver().durationSeconds(), probeDuration(held.front().micAudioURL.path()), 0.1);
    controller.stopRecordingAndProcess(false);
    ASSERT_TRUE(settled(fresh));
}

TEST_F(CarriedPieces, AFailedMicrophoneStitchKeepsTheEarlierPiecesAsRetryableRows) {
    auto& controller = make();
    ASSERT_TRUE(start());
    const std::string title = row(*controller.currentRecordID()).title;
    speak("The part before the input switch.");
    carry();
    const auto earlier = controller.carriedFragments().front();
    ASSERT_TRUE(start(true, false));
    const Uuid last = *controller.currentRecordID();
    speak("The part after the input switch.");
    // A folder with something in it where the stitched track belongs.
    std::filesystem::create_directories(folderOf(last) / "meeting-mic.m4a" / "taken");
    controller.stopRecordingAndProcess(false);
    ASSERT_TRUE(settled(last));

    EXPECT_TRUE(lines_.contains("recovery: mic assembly failed — filing the final fragment alone"));
    EXPECT_TRUE(lines_.contains("recovery: kept 1 earlier piece as a recording of its own"));
    EXPECT_EQ(handedOver().audioURL.path(), folderOf(last) / "audio.caf");  // the final piece alone
    EXPECT_EQ(row(last).status, RecordingRecord::Status::completed);
    const auto rows = controller.history().records();
    ASSERT_EQ(rows.size(), 2u);
    const auto& kept = rows.front().id == last ? rows.back() : rows.front();
    EXPECT_EQ(kept.status, RecordingRecord::Status::failed);
    EXPECT_EQ(kept.errorText, "stitching failed: this piece could not be joined to the rest of the meeting");
    EXPECT_EQ(kept.audioPath, earlier.micAudioURL.path().string());
    EXPECT_NEAR(kept.recordedAt.secondsSince1970(), std::floor(earlier.startedAt.secondsSince1970()), 1.0);
    // As its own row was: its title, its capture folder's id, its end.
    EXPECT_EQ(kept.title, title);
    EXPECT_EQ(kept.id.string(), earlier.micAudioURL.deletingLastPathComponent().lastPathComponent());
    EXPECT_EQ(kept.captureDir, earlier.micAudioURL.deletingLastPathComponent().path().string());
    EXPECT_TRUE(kept.endedAt);
    const auto item = std::find_if(controller.allRecents().begin(), controller.allRecents().end(),
                                   [&](const auto& i) { return i.id == kept.id; });
    ASSERT_NE(item, controller.allRecents().end());
    EXPECT_TRUE(item->retryable);
    EXPECT_TRUE(controller.carriedFragments().empty());
}

TEST_F(CarriedPieces, AFailedSystemStitchKeepsTheFinalSystemTrackAtItsOffsetFromTheOrigin) {
    launchMeetingApp();
    auto& controller = make();
    controller.setRecordingIsCall(true);
    ASSERT_TRUE(start());
    ASSERT_TRUE(systemAudioFlows());
    speak("Welcome to the call.", testing::PulseDaemon::speakers, "en+f3");
    carry();
    const CarriedFragment first = controller.carriedFragments().front();
    const Date origin = first.startedAt;
    ASSERT_TRUE(first.systemAudioURL);
    testing::spin(std::chrono::milliseconds(800));
    controller.setRecordingIsCall(true);
    ASSERT_TRUE(start(true, false));
    const Uuid last = *controller.currentRecordID();
    const Date since = *controller.state().since();
    ASSERT_TRUE(systemAudioFlows());
    speak("Glad we are back.", testing::PulseDaemon::speakers, "en+f3");
    std::filesystem::create_directories(folderOf(last) / "meeting-system.m4a" / "taken");
    controller.stopRecordingAndProcess(false);
    ASSERT_TRUE(settled(last));

    const Recording recording = handedOver();
    EXPECT_EQ(recording.micAudioURL->path(), folderOf(last) / "meeting-mic.m4a");
    ASSERT_TRUE(recording.systemAudioURL);
    EXPECT_EQ(recording.systemAudioURL->path(), folderOf(last) / "system.caf");
    EXPECT_EQ(recording.startedAt, origin);
    ASSERT_TRUE(recording.systemAudioStartOffset);
    const double pieceAt = since.secondsSince(origin);
    EXPECT_GT(*recording.systemAudioStartOffset, pieceAt - 0.5);
    EXPECT_LT(*recording.systemAudioStartOffset, pieceAt + 3.0);
    // The final system track cannot be lined up with the meeting's start either, so no mix
    // is made that would put the other side out of place: the recording is filed from the
    // stitched microphone, and the transcript places the other side by its offset.
    EXPECT_EQ(recording.audioURL.path(), folderOf(last) / "meeting-mic.m4a");
    EXPECT_FALSE(std::filesystem::exists(folderOf(last) / "call-mixed.m4a"));

    // The stitched microphone holds the microphone CAFs: they go. The system tracks are in no
    // M4A, so they stay, where a retry finds the final one again.
    EXPECT_EQ(row(last).audioPath, (folderOf(last) / "meeting-mic.m4a").string());
    EXPECT_FALSE(std::filesystem::exists(first.micAudioURL.path()));
    EXPECT_FALSE(std::filesystem::exists(folderOf(last) / "audio.caf"));
    EXPECT_TRUE(std::filesystem::exists(folderOf(last) / "system.caf"));
    EXPECT_TRUE(std::filesystem::exists(first.systemAudioURL->path()));
}

// A call carried over to its next piece by a restart (an input switch) keeps its two sides in
// step: beeps both sides heard at once (a sink plays into both), before and after the restart,
// begin at the same moment of the meeting's two tracks, within one of the quarter-second frames
// levels are read in (the test's sound server itself puts up to a tenth of a second between
// the two sides).
TEST_F(CarriedPieces, ARestartKeepsTheTwoSidesOfACallInStep) {
    daemon_.pactl(std::string("load-module module-combine-sink sink_name=both slaves=") + testing::PulseDaemon::micFeed +
                  "," + testing::PulseDaemon::speakers);
    const auto beep = dir_ / "beep.wav";
    testing::AudioTools::synth(beep, 48000, 1, 0.3, "sine 880 vol 0.5 pad 1 1");
    launchMeetingApp();
    auto& controller = make();
    controller.setRecordingIsCall(true);
    ASSERT_TRUE(start());
    ASSERT_TRUE(systemAudioFlows());
    daemon_.play(beep, "both");
    const auto first = *controller.currentRecordID();
    controller.restartCapture(std::nullopt);
    ASSERT_TRUE(waitFor([&] { return controller.currentRecordID() && *controller.currentRecordID() != first; }));
    ASSERT_TRUE(systemAudioFlows());
    ASSERT_EQ(controller.carriedFragments().size(), 1u);
    daemon_.play(beep, "both");
    const Uuid last = *controller.currentRecordID();
    controller.stopRecordingAndProcess(false);
    ASSERT_TRUE(settled(last));

    const auto mic = testing::AudioTools::onsets(folderOf(last) / "meeting-mic.m4a");
    const auto system = testing::AudioTools::onsets(folderOf(last) / "meeting-system.m4a");
    ASSERT_EQ(mic.size(), 2u) << ::testing::PrintToString(mic);
    ASSERT_EQ(system.size(), 2u) << ::testing::PrintToString(system);
    for (std::size_t i = 0; i < mic.size(); ++i)
        EXPECT_NEAR(system[i], mic[i], 0.25) << "beep " << i + 1 << ": mic " << ::testing::PrintToString(mic)
                                             << " system " << ::testing::PrintToString(system);
}

}  // namespace
}  // namespace mirelo

/*
 * Checks that naming, demoting and forgetting a voice keep three things in step: the store of
 * remembered voices, the meeting's attribution and the speaker names in its note. The fixture
 * builds a controller on files in a temporary folder and seeds it with one meeting, so each test
 * starts from the same three speakers at positions 0, 1 and 2. A correction names the meeting, the
 * position and the label expected there. The tests then read the stores, the note and the log
 * straight after the call, without spinning the event loop, so they rely on corrections being
 * finished when the call returns.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>

#include "app/controller/ControllerTestSupport.h"
#include "platform/foundation/FileIO.h"
#include "support/TempDir.h"

namespace mirelo {
namespace {

namespace fs = std::filesystem;
using platform::foundation::FileIO;
using testing::LogLines;
using testing::TempDir;

// One ID ties the pieces together: it keys the attribution, names the meeting's clip folder and
// marks the voice samples taken from this meeting.
const std::string meeting = "6F1C2B9E-0D5A-4C3B-9E8F-1A2B3C4D5E6F";

// A controller on real voice and attribution files, with one processed meeting whose note lists
// its speakers: the user, Alice (matched to a remembered voice) and the anonymous Speaker 2.
class Corrections : public ::testing::Test {
protected:
    // The order matters: the settings are saved before the controller is built on that file, and
    // the stores are filled through the controller, so they can only be seeded once it exists.
    Corrections() {
        AppConfig config = testing::testConfig(dir_ / "notes", dir_ / "ctx.json");
        config.rememberVoices = true;
        testing::writeConfig(dir_ / "config.json", config);
        controller_ = std::make_unique<AppController>(testing::testOptions(dir_.path(), log_));
        fs::create_directories(dir_ / "notes");
        FileIO::write(note_,
                      "---\ntitle: \"Planning\"\nspeakers: [\"Me\", \"Alice\", \"Speaker 2\"]\n---\n\n"
                      "**Me:** [00:01] Hello.\n**Alice:** [00:04] Hi, Speaker 2 here said Alice is late.\n"
                      "**Speaker 2:** [00:09] Thanks, Alice.\n");
        // Alice's only sample comes from this meeting. Tests that take it away and still expect
        // her profile first enroll her a second time under "another meeting".
        speakers().enroll("Alice", {0.9f, 0.1f, 0.0f}, false, std::nullopt, std::nullopt, meeting);
        // The order here sets the positions the tests pass: 0 is the user, 1 is Alice and 2 is
        // Speaker 2.
        record({self(), speaker("Alice", {0.9f, 0.1f, 0.0f}), speaker("Speaker 2", {0.1f, 0.9f, 0.0f})});
    }

    // The user's own entry has no clip, and its last field is true where speaker() passes false.
    static MeetingSpeaker self() { return MeetingSpeaker{"Me", {0.0f, 0.0f, 1.0f}, std::nullopt, true}; }
    // Its clip where the app keeps a meeting's clips.
    MeetingSpeaker speaker(const std::string& label, std::vector<float> embedding) {
        // The clip is a real file, though only placeholder text, so code that checks for it or
        // copies it finds something on disk.
        const fs::path clip = meetingClip(label);
        fs::create_directories(clip.parent_path());
        std::ofstream(clip) << "clip";
        return MeetingSpeaker{label, std::move(embedding), clip.string(), false};
    }
    // Tests call this again to seed other speakers. It reuses the same recording ID, and the later
    // label checks expect the new list to stand in place of the old one.
    void record(std::vector<MeetingSpeaker> people) {
        MeetingAttribution attribution;
        attribution.recordingID = meeting;
        attribution.meetingName = "Planning";
        attribution.transcriptPath = note_.string();
        attribution.speakers = std::move(people);
        attributions().record(attribution);
    }
    fs::path meetingClip(const std::string& label) const {
        return dir_ / "support" / "voices" / "meetings" / meeting / (label + ".m4a");
    }
    SpeakerProfileStore& speakers() { return controller_->speakerStore(); }
    AttributionStore& attributions() { return controller_->attributionStore(); }
    // Labels come back in position order, so one comparison checks names and positions together.
    // The meeting must be on record, as the constructor leaves it.
    std::vector<std::string> labels() {
        std::vector<std::string> out;
        const auto attribution = attributions().attribution(meeting);
        for (const auto& speaker : attribution->speakers) out.push_back(speaker.label);
        return out;
    }
    std::string noteText() { return FileIO::read(note_); }
    // False covers two cases: no such profile, or a profile whose samples all come from other
    // meetings. Tests that must tell them apart also ask for the profile itself.
    bool hasSampleOf(const std::string& name) {
        const auto profile = speakers().profile(name);
        if (!profile) return false;
        for (const auto& sample : profile->samples)
            if (sample.meetingID == meeting) return true;
        return false;
    }

    // Declaration order matters: note_ is built from dir_, and controller_ comes last so that it
    // is destroyed first, while the log its sink writes to still exists.
    TempDir dir_;
    LogLines log_;
    fs::path note_ = dir_ / "notes" / "planning.md";
    std::unique_ptr<AppController> controller_;
};

TEST_F(Corrections, NamingAnAnonymousVoiceTeachesTheStoreAndRewritesNoteAndAttribution) {
    int changes = 0;
    QObject::connect(controller_.get(), &AppController::changed, [&] { ++changes; });
    // The outer blanks and the newline should be trimmed while the inner quotes stay, which also
    // exercises escaping in the note's speakers line.
    controller_->reassignSpeaker(meeting, 2, "Speaker 2", "  Bob \"Bobby\" Lee\n", std::string("Acme"));

    // The lookup uses lower case on purpose: profiles are found whatever the case of the name.
    const auto bob = speakers().profile("bob \"bobby\" lee");
    ASSERT_TRUE(bob);
    EXPECT_EQ(bob->affiliation, "Acme");
    // A clip already inside the voices folder is referenced where it lies, unlike the outside clip
    // in the next test.
    EXPECT_EQ(bob->sampleAudioPath, meetingClip("Speaker 2").string());
    EXPECT_TRUE(hasSampleOf("Bob \"Bobby\" Lee"));
    EXPECT_EQ(labels(), (std::vector<std::string>{"Me", "Alice", "Bob \"Bobby\" Lee"}));
    // The quoted name is escaped in the speakers line; only bold turn names change.
    EXPECT_EQ(noteText(),
              "---\ntitle: \"Planning\"\nspeakers: [\"Me\", \"Alice\", \"Bob \\\"Bobby\\\" Lee\"]\n---\n\n"
              "**Me:** [00:01] Hello.\n**Alice:** [00:04] Hi, Speaker 2 here said Alice is late.\n"
              "**Bob \"Bobby\" Lee:** [00:09] Thanks, Alice.\n");
    EXPECT_EQ(log_.count("voices: reassigned 'Speaker 2' \u2192 'Bob \"Bobby\" Lee' in meeting " + meeting), 1);
    // Only a lower bound: how many signals one correction sends is left open.
    EXPECT_GE(changes, 1);
}

// A meeting's clip path comes from attributions.json: one that lies outside the voices folder
// becomes a copy of the voice's own; the file it names is left as it is.
TEST_F(Corrections, AVoiceTaughtFromAClipOutsideTheVoicesFolderKeepsACopy) {
    const fs::path outside = dir_ / "thesis.odt";
    FileIO::write(outside, "years of work");
    // speaker() still creates the usual clip; the path is then pointed at the outside file before
    // the meeting is recorded again.
    MeetingSpeaker stranger = speaker("Speaker 2", {0.1f, 0.9f, 0.0f});
    stranger.clipPath = outside.string();
    record({self(), speaker("Alice", {0.9f, 0.1f, 0.0f}), stranger});
    controller_->reassignSpeaker(meeting, 2, "Speaker 2", "Bob", std::nullopt);
    const auto bob = speakers().profile("Bob");
    ASSERT_TRUE(bob && bob->sampleAudioPath);
    // The copy must land among the enrolled voices, not in the meeting's clip folder, and the two
    // reads below show that both files hold the same bytes.
    EXPECT_EQ(fs::path(*bob->sampleAudioPath).parent_path(), dir_ / "support" / "voices" / "enrolled");
    EXPECT_EQ(FileIO::read(*bob->sampleAudioPath), "years of work");
    EXPECT_EQ(FileIO::read(outside), "years of work");
}

TEST_F(Corrections, AWrongMatchGivesItsSampleToTheRightName) {
    speakers().enroll("Alice", {0.8f, 0.2f, 0.0f}, false, std::nullopt, std::nullopt, "another meeting");
    controller_->reassignSpeaker(meeting, 1, "Alice", "Carol", std::nullopt);
    EXPECT_FALSE(hasSampleOf("Alice"));
    ASSERT_TRUE(speakers().profile("Alice"));  // her other meeting keeps her remembered
    EXPECT_TRUE(hasSampleOf("Carol"));
    EXPECT_EQ(labels(), (std::vector<std::string>{"Me", "Carol", "Speaker 2"}));
}

TEST_F(Corrections, TwoSpeakersOfOneNameAreToldApartByPosition) {
    speakers().enroll("Alice", {0.8f, 0.2f, 0.0f}, false, std::nullopt, std::nullopt, "another meeting");
    controller_->reassignSpeaker(meeting, 2, "Speaker 2", "Alice", std::nullopt);
    EXPECT_EQ(labels(), (std::vector<std::string>{"Me", "Alice", "Alice"}));

    // The second Alice was a mistake: demoted by its position, the first stays.
    controller_->markSpeakerUnknown(meeting, 2, "Alice");
    // With both voices named, no "Speaker N" label is left in the meeting, so the demoted one gets
    // number 1 rather than its former 2.
    EXPECT_EQ(labels(), (std::vector<std::string>{"Me", "Alice", "Speaker 1"}));
    EXPECT_EQ(log_.count("voices: demoted 'Alice' \u2192 'Speaker 1' (not a known voice) in meeting " + meeting), 1);
    ASSERT_TRUE(speakers().profile("Alice"));  // the voice itself stays remembered
    // Turns carry only names, so the note renames every Alice turn.
    EXPECT_EQ(noteText().find("**Alice:**"), std::string::npos);
}

// Covers each way a request can be stale: position 1 holds Alice, not Speaker 2; position 2 holds
// Speaker 2, not Alice; position 7 is past the end; and the last meeting is unknown.
TEST_F(Corrections, ALabelThatNoLongerMatchesItsPositionChangesNothing) {
    const std::string before = noteText();
    controller_->reassignSpeaker(meeting, 1, "Speaker 2", "Dana", std::nullopt);
    controller_->markSpeakerUnknown(meeting, 2, "Alice");
    controller_->reassignSpeaker(meeting, 7, "Speaker 2", "Dana", std::nullopt);
    controller_->reassignSpeaker("no such meeting", 2, "Speaker 2", "Dana", std::nullopt);
    EXPECT_EQ(labels(), (std::vector<std::string>{"Me", "Alice", "Speaker 2"}));
    EXPECT_EQ(noteText(), before);
    EXPECT_FALSE(speakers().profile("Dana"));
    EXPECT_FALSE(log_.contains("voices: "));
}

TEST_F(Corrections, RefusedReassignmentsLeaveEverythingAsItWas) {
    const std::string before = noteText();
    controller_->reassignSpeaker(meeting, 0, "Me", "Someone", std::nullopt);          // the user's own voice
    controller_->reassignSpeaker(meeting, 2, "Speaker 2", " \t\n", std::nullopt);     // a blank name
    controller_->reassignSpeaker(meeting, 2, "Speaker 2", " Speaker 2 ", std::nullopt);  // its own label
    controller_->markSpeakerUnknown(meeting, 2, "Speaker 2");                         // already anonymous
    controller_->markSpeakerUnknown(meeting, 0, "Me");
    EXPECT_EQ(labels(), (std::vector<std::string>{"Me", "Alice", "Speaker 2"}));
    EXPECT_EQ(noteText(), before);
    // Still Alice alone: no refused call may leave a profile behind, neither for "Someone" nor for
    // the user.
    EXPECT_EQ(speakers().profiles().size(), 1u);
    EXPECT_FALSE(log_.contains("voices: "));
}

TEST_F(Corrections, DemotingTakesTheSmallestFreeSpeakerNumber) {
    // Numbers 1 and 3 are taken, so Alice must become Speaker 2. Counting the anonymous speakers
    // and adding one would give 3 and clash with the existing label.
    record({self(), speaker("Speaker 1", {0.1f, 0.2f, 0.3f}), speaker("Alice", {0.9f, 0.1f, 0.0f}),
            speaker("Speaker 3", {0.3f, 0.2f, 0.1f})});
    controller_->markSpeakerUnknown(meeting, 2, "Alice");
    EXPECT_EQ(labels(), (std::vector<std::string>{"Me", "Speaker 1", "Speaker 2", "Speaker 3"}));
    EXPECT_FALSE(hasSampleOf("Alice"));
}

TEST_F(Corrections, ANoteMovedAwayStillCorrectsTheStores) {
    fs::rename(note_, dir_ / "elsewhere.md");
    controller_->reassignSpeaker(meeting, 2, "Speaker 2", "Erin", std::nullopt);
    EXPECT_EQ(labels(), (std::vector<std::string>{"Me", "Alice", "Erin"}));
    EXPECT_TRUE(hasSampleOf("Erin"));
    // The correction must not create a new note at the old path.
    EXPECT_FALSE(fs::exists(note_));
    EXPECT_EQ(log_.count("voices: reassigned"), 1);
}

TEST_F(Corrections, ForgettingAVoiceDeletesItsClip) {
    // The app's own clip, in its voices folder (a clip anywhere else is left alone).
    const fs::path clip = speakers().url().parent_path() / "voices" / "enrolled" / "alice.m4a";
    fs::create_directories(clip.parent_path());
    std::ofstream(clip) << "clip";
    speakers().enroll("Alice", {0.9f, 0.1f, 0.0f}, false, clip.string());
    // The name is given in another case than it was enrolled with; the removal still finds it, and
    // the log repeats the name as it was asked for.
    controller_->removeVoiceProfile("ALICE");
    EXPECT_FALSE(speakers().profile("Alice"));
    EXPECT_FALSE(fs::exists(clip));
    // Removing an unknown name is harmless and is logged all the same.
    controller_->removeVoiceProfile("Nobody");
    EXPECT_EQ(log_.count("voices: removed profile 'ALICE'"), 1);
    EXPECT_EQ(log_.count("voices: removed profile 'Nobody'"), 1);
}

TEST_F(Corrections, KnownAffiliationsStartWithTheHomeOrganisationAndRepeatNone) {
    AppConfig config = controller_->config();
    config.homeOrganization = "  Acme \t";
    controller_->setConfig(config);
    // Differs from the home organisation only in case, so it must fold into "Acme" instead of
    // adding a second entry. In the same way "BETA CORP" folds into Bob's trimmed "Beta Corp".
    speakers().setAffiliation("Alice", "acme");
    speakers().enroll("Bob", {0.1f, 0.9f, 0.0f}, false, std::nullopt, std::string(" Beta Corp "));
    speakers().enroll("Cy", {0.2f, 0.8f, 0.0f}, false, std::nullopt, std::string("BETA CORP"));
    speakers().enroll("Di", {0.3f, 0.7f, 0.0f}, false, std::nullopt, std::string("Gamma / Ops"));
    EXPECT_EQ(controller_->knownAffiliations(), (std::vector<std::string>{"Acme", "Beta Corp", "Gamma / Ops"}));

    // Without a home organisation no blank entry may appear, and Alice's own spelling "acme",
    // hidden until now, comes to the front.
    config.homeOrganization = "";
    controller_->setConfig(config);
    EXPECT_EQ(controller_->knownAffiliations(), (std::vector<std::string>{"acme", "Beta Corp", "Gamma / Ops"}));
}

}  // namespace
}  // namespace mirelo

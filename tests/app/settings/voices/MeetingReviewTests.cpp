/*
 * Tests the list of recent meetings, from recorded speaker attributions through the rows and their
 * menus to the corrections written back. The first fixture records attributions and reaches the
 * rows through review(), which rebuilds the list at each access, so new records show without
 * further calls. The second adds a note file and remembered voices, so that a correction can be
 * followed into the stored labels, the text of the note and the saved profiles. Menu entries are
 * triggered directly, and rows are found by meeting index and speaker position.
 */
#include <gtest/gtest.h>

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include "app/settings/MeetingReview.h"
#include "app/settings/MeetingRow.h"
#include "app/settings/SpeakerReviewRow.h"
#include "platform/foundation/FileIO.h"
#include "VoicesTestBed.h"

namespace mirelo {
namespace {

using platform::foundation::FileIO;

const std::string meeting = "6F1C2B9E-0D5A-4C3B-9E8F-1A2B3C4D5E6F";

class MeetingReviewTest : public testing::VoicesTestBed {
protected:
    static MeetingSpeaker voice(const std::string& label, std::vector<float> embedding, bool isSelf = false) {
        return MeetingSpeaker{label, std::move(embedding), std::nullopt, isSelf};
    }
    // Later calls count as more recent, so the meeting recorded last becomes row 0. Without a note
    // path the attribution has no note to rewrite.
    void record(const std::string& id, std::optional<std::string> name, std::vector<MeetingSpeaker> speakers,
                std::optional<std::string> note = std::nullopt) {
        MeetingAttribution attribution;
        attribution.recordingID = id;
        attribution.meetingName = std::move(name);
        attribution.transcriptPath = std::move(note);
        attribution.speakers = std::move(speakers);
        attributions().record(attribution);
    }
    MeetingReview& review() {
        // The widget is created on first use, after a test has had the chance to fill the stores,
        // and is then kept for the rest of the test.
        if (!review_) review_ = std::make_unique<MeetingReview>(controller(), player_);
        review_->rebuild();
        return *review_;
    }
    MeetingRow& row(std::size_t index) { return *review().rows().at(index); }
    // The position is the speaker's place in the meeting, not among the visible rows. The user's
    // own voice gets no row, so at() throws for its position and the test fails.
    SpeakerReviewRow& speakerRow(std::size_t meetingIndex, std::size_t position) {
        MeetingRow& meetingRow = row(meetingIndex);
        // The meeting is expanded first, so that its speaker rows are there to be looked up.
        meetingRow.setExpanded(true);
        return *meetingRow.speakerRows().at(position);
    }

    std::unique_ptr<MeetingReview> review_;
};

TEST_F(MeetingReviewTest, AnEmptyStoreShowsOnlyTheNote) {
    EXPECT_TRUE(review().rows().empty());
    EXPECT_FALSE(review().emptyText()->isHidden());
}

TEST_F(MeetingReviewTest, ShowsTheFifteenMostRecentlyRecordedMeetings) {
    // Numbers 0 to 19 are recorded, so the fifteen latest run from 19 down to 5, and 4 to 0 fall
    // off the list.
    for (int i = 0; i < 20; ++i) record("meeting-" + std::to_string(i), "Meeting " + std::to_string(i), {});
    const auto rows = review().rows();
    ASSERT_EQ(rows.size(), 15u);
    EXPECT_EQ(rows.front()->meeting().recordingID, "meeting-19");
    EXPECT_EQ(rows.back()->meeting().recordingID, "meeting-5");
    EXPECT_TRUE(review().emptyText()->isHidden());
}

TEST_F(MeetingReviewTest, TitlesAndCountsLeaveOutTheUsersOwnVoice) {
    record("none", std::nullopt, {voice("Me", {1, 0, 0}, true)});
    record("one", "Standup", {voice("Me", {1, 0, 0}, true), voice("Alice", {0, 1, 0})});
    record("two", "Planning", {voice("Alice", {0, 1, 0}), voice("Speaker 2", {0, 0, 1})});

    EXPECT_EQ(row(0).titleLabel()->text(), "Planning");
    EXPECT_TRUE(row(0).detailLabel()->text().endsWith(" · 2 speakers to review"));
    // The singular is used for exactly one speaker; zero takes the plural.
    EXPECT_TRUE(row(1).detailLabel()->text().endsWith(" · 1 speaker to review"));
    EXPECT_EQ(row(2).titleLabel()->text(), "Recording");
    EXPECT_TRUE(row(2).detailLabel()->text().endsWith(" · 0 speakers to review"));

    // Each row() call rebuilds the review, so the expansion set here has to survive a rebuild for
    // the next lines to find the speaker row.
    row(1).setExpanded(true);
    ASSERT_EQ(row(1).speakerRows().size(), 1u);
    EXPECT_EQ(row(1).speakerRows().begin()->first, 1u);  // keyed by its place in the meeting
    EXPECT_FALSE(row(0).expanded());
}

TEST_F(MeetingReviewTest, TheMenuOffersOtherRememberedPeopleAndUnknownOnlyForNames) {
    speakers().enroll("bob", {0, 1, 0});
    speakers().enroll("Alice", {0, 0.9f, 0.1f});
    speakers().enroll("Me", {1, 0, 0}, true);
    speakers().enroll("Zed", {0.5f, 0.5f, 0});
    record(meeting, "Planning", {voice("Alice", {0, 1, 0}), voice("Speaker 2", {0, 0, 1}), voice("3", {0, 1, 1})});

    // Alice is left out because the voice already bears her name, and Me because it is the user's
    // own. Zed stands before bob, as capitals sort before small letters.
    EXPECT_EQ(titles(*speakerRow(0, 0).menu()),
              (std::vector<std::string>{"[Reassign this voice to]", "Zed", "bob", "-", "New name…",
                                        "Not Alice — unknown voice"}));
    // "Speaker 2" is an anonymous label, so there is no name to reject and the last entry is
    // missing.
    EXPECT_EQ(titles(*speakerRow(0, 1).menu()),
              (std::vector<std::string>{"[Reassign this voice to]", "Alice", "Zed", "bob", "-", "New name…"}));
    // A bare number counts as anonymous too.
    EXPECT_EQ(entry(*speakerRow(0, 2).menu(), "Not 3 — unknown voice"), nullptr);
}

TEST_F(MeetingReviewTest, WithNoOtherVoiceTheMenuSaysSo) {
    speakers().enroll("Me", {1, 0, 0}, true);
    speakers().enroll("Alice", {0, 1, 0});
    record(meeting, "Planning", {voice("Alice", {0, 1, 0})});
    // Alice is the current label and Me is the user, so nobody is left to offer and the note takes
    // the place of the heading and the names.
    EXPECT_EQ(titles(*speakerRow(0, 0).menu()),
              (std::vector<std::string>{"No other saved voices yet", "-", "New name…", "Not Alice — unknown voice"}));
}

// A meeting whose note names its speakers, as processing leaves it.
class MeetingCorrections : public MeetingReviewTest {
protected:
    MeetingCorrections() {
        FileIO::write(note_, "---\ntitle: \"Planning\"\n---\n\n**Alice:** [00:01] Hello.\n**Speaker 2:** [00:05] Hi.\n");
        // Alice is enrolled with this meeting's id and the same embedding as her voice in it,
        // while Bob is enrolled without a meeting.
        speakers().enroll("Alice", {0.9f, 0.1f, 0}, false, std::nullopt, std::nullopt, meeting);
        speakers().enroll("Bob", {0, 0.2f, 0.9f});
        // The labels have to equal the bold names in the note, since a correction is expected to
        // find and replace them there.
        record(meeting, "Planning", {voice("Alice", {0.9f, 0.1f, 0}), voice("Speaker 2", {0.1f, 0.9f, 0})},
               note_.string());
    }
    std::string noteText() { return FileIO::read(note_); }
    // Reads the labels from the store and not from the widgets, so it shows what a correction has
    // saved.
    std::vector<std::string> labels() {
        std::vector<std::string> out;
        const auto attribution = attributions().attribution(meeting);
        for (const auto& speaker : attribution->speakers) out.push_back(speaker.label);
        return out;
    }

    // Built from a member of the base class, so it is ready before the constructor body writes the
    // file.
    std::filesystem::path note_ = dir_ / "notes" / "planning.md";
};

TEST_F(MeetingCorrections, ReassigningByPositionRewritesTheNoteAndTheRow) {
    // Position 1 is "Speaker 2". Only that name changes in the note; the front matter, the times
    // and Alice's line must stay exactly as they were.
    entry(*speakerRow(0, 1).menu(), "Bob")->trigger();

    EXPECT_EQ(labels(), (std::vector<std::string>{"Alice", "Bob"}));
    EXPECT_EQ(noteText(), "---\ntitle: \"Planning\"\n---\n\n**Alice:** [00:01] Hello.\n**Bob:** [00:05] Hi.\n");
    // Lets the queued update run before the row is checked for its new label.
    settle();
    EXPECT_EQ(speakerRow(0, 1).speaker().label, "Bob");
}

TEST_F(MeetingCorrections, NotThisPersonGivesTheFirstFreeAnonymousLabel) {
    // "Speaker 2" is taken by the other voice and 1 is free, so Alice's voice becomes "Speaker 1".
    entry(*speakerRow(0, 0).menu(), "Not Alice — unknown voice")->trigger();
    EXPECT_EQ(labels(), (std::vector<std::string>{"Speaker 1", "Speaker 2"}));
    EXPECT_EQ(noteText(), "---\ntitle: \"Planning\"\n---\n\n**Speaker 1:** [00:01] Hello.\n**Speaker 2:** [00:05] Hi.\n");
}

TEST_F(MeetingCorrections, ANewNameIsTrimmedOfSpacesAndBlankOnesAreRefused) {
    SpeakerReviewRow& row = speakerRow(0, 1);
    entry(*row.menu(), "New name…")->trigger();
    ASSERT_TRUE(row.addingNew());
    row.newNameField()->setText(" \t ");
    EXPECT_FALSE(row.saveButton()->isEnabled());
    // The Return key is a second way to save, so it must refuse a blank name just as the disabled
    // button does.
    QTest::keyClick(row.newNameField(), Qt::Key_Return);
    EXPECT_TRUE(row.addingNew());
    EXPECT_EQ(labels()[1], "Speaker 2");

    row.newNameField()->setText("Cara");
    // Cancelling discards the typed text, so the field is empty when it is opened again.
    row.cancelButton()->click();
    EXPECT_FALSE(row.addingNew());
    entry(*row.menu(), "New name…")->trigger();
    EXPECT_EQ(row.newNameField()->text(), "");

    // Blanks and tabs are cut at the ends only, so the space inside the name stays.
    row.newNameField()->setText("  Cara Diaz\t");
    QTest::keyClick(row.newNameField(), Qt::Key_Return);
    EXPECT_FALSE(row.addingNew());
    EXPECT_EQ(labels()[1], "Cara Diaz");
    // Saving a new name also creates a remembered profile, not just a label in this meeting.
    EXPECT_TRUE(speakers().profile("Cara Diaz"));
}

}  // namespace
}  // namespace mirelo

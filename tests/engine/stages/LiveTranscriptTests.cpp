/*
 * Checks the Markdown note that LiveTranscript keeps on disk during a call, mostly by comparing
 * the file's text after a change. The fixture provides a temporary support folder and a clock that
 * reads its now field, so a test moves time by assigning that field. A note starts with begin;
 * after that, final turns, partial text, new titles and the end rewrite it, with partial text held
 * to a minimum interval. To learn whether one call wrote, a test removes the file first and looks
 * whether it is back.
 */
#include "engine/stages/LiveTranscript.h"

#include <gtest/gtest.h>

#include "engine/history/HistoryStore.h"
#include "platform/foundation/FileIO.h"
#include "platform/foundation/Iso8601.h"
#include "support/ScopedEnv.h"
#include "support/TempDir.h"

using namespace mirelo;
using platform::foundation::Date;
using platform::foundation::FileIO;
using platform::foundation::Iso8601;
using mirelo::testing::ScopedEnv;
using mirelo::testing::TempDir;

namespace {

Date at(const char* iso) { return *Iso8601::parse(iso); }

class LiveTranscriptTest : public ::testing::Test {
protected:
    // The clock reads now at each call, so a later assignment also reaches a note that already
    // exists. It points to the fixture, which the note must not outlive. Without a vault, only the
    // copy in the support folder is written.
    LiveTranscript note(std::optional<std::filesystem::path> vault = std::nullopt) {
        return LiveTranscript(std::move(vault), support(), [this] { return now; });
    }
    std::filesystem::path support() const { return dir / "support"; }
    std::string written() const { return FileIO::read(support() / "live.md"); }
    bool wasWritten() const { return std::filesystem::exists(support() / "live.md"); }
    void forget() const { std::filesystem::remove(support() / "live.md"); }

    void SetUp() override { std::filesystem::create_directories(support()); }

    TempDir dir;
    Date now = at("2026-03-05T14:07:09Z");
};

// The text up to the transcript heading for the title and window titles used in the first test.
// Their double quotes appear as single ones, since the values themselves stand in double quotes.
const std::string header =
    "---\n"
    "title: \"Live: Weekly 'sync'\"\n"
    "started_at: 2026-03-05T14:07:09Z\n"
    "status: recording\n"
    "window_titles: [\"Zoom Meeting\", \"Q3 'plan'\"]\n"
    "---\n"
    "\n"
    "> Live transcript — updates every few seconds while the call records.\n"
    "\n"
    "## Transcript\n";

TEST_F(LiveTranscriptTest, TheNoteReadsExactlyAsWritten) {
    auto live = note();
    live.begin("Weekly \"sync\"", now, {"Zoom Meeting", "Q3 \"plan\""});
    EXPECT_EQ(written(), header + "\n\n");

    live.append("Me", 5, "  Hello everyone. ");
    live.append("Others", 2, "Hi there.");  // earlier: shown first
    // Turns are ordered by start time and neighbours of one speaker are joined. This one follows
    // Me's turn at 5 s, so it extends that line, which keeps the time [0:05].
    live.append("Me", 12, "Let's start.");
    live.setPartial("Others", "so the budget");
    now = now.adding(0.2);
    live.setPartial("Me", "right");  // inside the interval: waits for the next write
    // Now 0.8 s after the first partial write, so the next call may write, and it takes Me's
    // waiting text along.
    now = now.adding(0.6);
    live.setPartial("Others", "so the budget is");
    EXPECT_EQ(written(), header +
                             "\n"
                             "**Others:** [0:02] Hi there.\n"
                             "\n"
                             "**Me:** [0:05] Hello everyone. Let's start.\n"
                             "\n"
                             "## Being said now\n"
                             "\n"
                             "> **Me:** right…\n"
                             ">\n"
                             "> **Others:** so the budget is…\n"
                             "\n"
                             "> Not yet final — this text is still being revised and is\n"
                             "> replaced by the transcript above once the speaker finishes.\n");

    // Only the speaker's own partial is replaced by a final turn. Me's "right" is still pending
    // here, and end drops it: the expected text has no section for partial text.
    live.append("Others", 20, "The budget is fine.");  // replaces Others' partial text
    now = at("2026-03-05T15:00:00Z");
    live.end();
    std::string ended = header;
    // 17 is the length of "status: recording". The constant header stays as it is; only the copy
    // is changed.
    ended.replace(ended.find("status: recording"), 17, "status: ended");
    EXPECT_EQ(written(), ended +
                             "\n"
                             "**Others:** [0:02] Hi there.\n"
                             "\n"
                             "**Me:** [0:05] Hello everyone. Let's start.\n"
                             "\n"
                             "**Others:** [0:20] The budget is fine.\n"
                             "\n"
                             "> Call ended 2026-03-05T15:00:00Z — the final summarized document is in the vault.\n");

    // A repeated end is allowed and puts the clock's new time in the closing line.
    now = at("2026-03-05T15:00:30Z");
    live.end();
    EXPECT_TRUE(written().ends_with("> Call ended 2026-03-05T15:00:30Z — the final summarized document is in the vault.\n"));
}

TEST_F(LiveTranscriptTest, TurnsOfOneSpeakerMergeWithinSixHundredCharacters) {
    auto live = note();
    live.begin("T", now, {});
    // With no window titles the whole line is left out, not written as an empty list.
    EXPECT_EQ(written().find("window_titles"), std::string::npos);
    const std::string part(299, 'a');
    live.append("Me", 1, part);
    live.append("Me", 2, part);  // 299 + 1 + 299 = 599
    // The count covers the joined text with a space between turns, but not the speaker label or
    // the time: 599 + 1 + 1 passes the limit of 600. The new line takes the time of its own first
    // turn.
    live.append("Me", 3, "b");   // 601: a new line
    live.append("Me", 3, "c");   // same start: after "b", in order of arrival
    EXPECT_TRUE(written().ends_with("**Me:** [0:01] " + part + " " + part + "\n\n**Me:** [0:03] b c\n"));
}

struct ThrottleStep {
    double seconds;  // on the clock, from the start
    const char* speaker;
    const char* text;  // nullptr: a final turn of "turn" instead of a partial
    bool writes;
};

TEST_F(LiveTranscriptTest, PartialTextWritesAtMostOncePerSevenTenthsOfASecond) {
    // The interval runs from the last partial write, at 0.0, then 0.7, then 2.0 for the clearing.
    // So 2.1 is only 0.1 s in and waits, while 2.8 is 0.8 s in and writes. The write made by begin
    // does not count, or the first step would have to wait.
    const std::vector<ThrottleStep> steps{
        {0.0, "Me", "one", true},      // the first partial writes at once
        {0.3, "Me", "two", false},     // inside the interval
        {0.5, "Others", nullptr, true},  // a final turn writes, and does not restart the interval
        {0.69, "Me", "three", false},
        {0.7, "Me", "four", true},      // 0.7 s after the last partial write
        {2.0, "Me", "four", false},     // unchanged text never writes
        {2.0, "Me", "", true},          // clearing is a change
        {2.1, "Others", "x", false},
        {2.8, "Others", "y", true},
    };
    const Date start = now;
    auto live = note();
    live.begin("T", start, {});
    for (const auto& step : steps) {
        SCOPED_TRACE(std::to_string(step.seconds) + " " + step.speaker);
        // Removing the file makes the check below speak for this step alone.
        forget();
        now = start.adding(step.seconds);
        if (step.text) {
            live.setPartial(step.speaker, step.text);
        } else {
            live.append(step.speaker, step.seconds, "turn");
        }
        EXPECT_EQ(wasWritten(), step.writes);
    }
    // The last step wrote, so the file matches the current state, in which Me's cleared partial
    // must leave no line.
    EXPECT_EQ(written(), live.render());
    EXPECT_NE(written().find("> **Others:** y…"), std::string::npos);
    EXPECT_EQ(written().find("> **Me:**"), std::string::npos);
}

TEST_F(LiveTranscriptTest, EmptyTurnsAndEarlyRetitlesWriteNothing) {
    auto live = note();
    live.retitle("Too early");
    EXPECT_FALSE(wasWritten());
    live.begin("T", now, {});
    // The file from begin has to go first; a turn that is blank after trimming must then not bring
    // it back.
    forget();
    live.append("Me", 1, " \n\t ");
    EXPECT_FALSE(wasWritten());
}

// The title must stay a single quoted line: a backslash is doubled, double quotes become single
// and a line break becomes a space. Otherwise a title could end its own quotes or spill into the
// next line of the front matter.
TEST_F(LiveTranscriptTest, RetitleRewritesTheTitleLineQuotedSafely) {
    auto live = note();
    live.begin("Call \\ x", now, {"a\"b"});
    EXPECT_NE(written().find("title: \"Live: Call \\\\ x\"\n"), std::string::npos);
    EXPECT_NE(written().find("window_titles: [\"a'b\"]\n"), std::string::npos);
    live.retitle("Budget \"Q3\"\nreview");
    EXPECT_NE(written().find("title: \"Live: Budget 'Q3' review\"\n"), std::string::npos);
    live.retitle("Final");
    // Matching on into started_at shows that the old title line was replaced with nothing left
    // between the two.
    EXPECT_NE(written().find("\ntitle: \"Live: Final\"\nstarted_at: "), std::string::npos);
    EXPECT_EQ(written().find("Budget"), std::string::npos);
}

TEST_F(LiveTranscriptTest, EndChangesOnlyTheStatusLine) {
    auto live = note();
    // The title contains the very text that end changes. Replacing the first match anywhere in the
    // note would alter the title, so the check below looks for the status at the start of a line.
    live.begin("status: recording", now, {});
    live.end();
    EXPECT_NE(written().find("title: \"Live: status: recording\"\n"), std::string::npos);
    EXPECT_NE(written().find("\nstatus: ended\n"), std::string::npos);
}

TEST_F(LiveTranscriptTest, AVaultGetsTwoMoreCopies) {
    EXPECT_EQ(note().paths(), std::vector<std::filesystem::path>{support() / "live.md"});

    // The vault folder is not created beforehand, so writing the note must create it and its
    // .mirelo folder.
    auto live = note(dir / "vault");
    EXPECT_EQ(live.paths(), (std::vector<std::filesystem::path>{support() / "live.md", dir / "vault/.mirelo/live.md",
                                                                  dir / "vault/Mirelo Live.md"}));
    live.begin("T", now, {});
    live.append("Me", 1, "hello");
    for (const auto& path : live.paths()) EXPECT_EQ(FileIO::read(path), live.render()) << path;
}

// The process's support folder is fixed at its first use, which another test of this process
// may have made already: the live note is in that folder, whichever it is.
TEST(LiveTranscript, LivesInTheSupportFolder) {
    TempDir dir;
    ScopedEnv support("MIRELO_SUPPORT_DIR", (dir / "support").string());
    EXPECT_EQ(LiveTranscript(std::nullopt).paths(),
              std::vector<std::filesystem::path>{HistoryStore::dir() / "live.md"});
}

// Two of the three targets cannot be written: the support path runs through a plain file, and
// .mirelo is itself a file. Neither failure may throw or keep the third copy from being written,
// and the file in the way must keep its content.
TEST_F(LiveTranscriptTest, AnUnwritableFolderDoesNoHarm) {
    FileIO::write(dir / "vault-file", "not a folder");
    std::filesystem::create_directories(dir / "vault");
    FileIO::write(dir / "vault/.mirelo", "a file where the folder should be");
    // Built directly because the fixture's helper passes its own, writable support folder.
    LiveTranscript live(dir / "vault", dir / "vault-file" / "support", [this] { return now; });
    ASSERT_EQ(live.paths().size(), 3u);
    live.begin("T", now, {});
    live.append("Me", 1, "still written");
    EXPECT_EQ(FileIO::read(dir / "vault/Mirelo Live.md"), live.render());
    EXPECT_EQ(FileIO::read(dir / "vault/.mirelo"), "a file where the folder should be");
}

}  // namespace

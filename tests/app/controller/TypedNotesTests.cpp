/*
 * Saves typed notes through the controller and follows them from the capture folder to the filed
 * document. saveNote writes note.md and adds a history row at once, and a run that needs the event
 * loop later files the note under a dated name. The tests therefore look at the first state
 * straight after the call and wait for idle before looking at the second. A fixed clock and the
 * UTC zone make the file names predictable.
 */
#include <gtest/gtest.h>

#include "app/controller/AppController.h"
#include "app/controller/ControllerTestSupport.h"
#include "app/controller/LibraryTestSupport.h"
#include "platform/foundation/FileIO.h"
#include "support/ScopedEnv.h"
#include "support/TempDir.h"

namespace mirelo {
namespace {

namespace fs = std::filesystem;
using platform::foundation::Date;
using platform::foundation::FileIO;

// A controller on a temporary support folder and knowledge root, its clock at a fixed minute.
class TypedNotes : public ::testing::Test {
protected:
    TypedNotes() {
        testing::writeConfig(dir / "config.json", testing::testConfig(dir / "notes", dir / "ctx.json"));
        auto options = testing::testOptions(dir.path(), log);
        // The clock gets its own copy of the time, so it doesn't reach back into the fixture.
        options.clock = [at = at] { return at; };
        controller = std::make_unique<AppController>(std::move(options));
    }
    // This body runs before any member is destroyed, so work in flight can finish while the
    // folder, the time zone and the log still exist.
    ~TypedNotes() override { testing::waitFor([&] { return controller->workInFlight() == 0; }); }

    bool waitForRuns() {
        return testing::waitFor([&] { return testing::idle(*controller); });
    }
    // The only history row.
    RecordingRecord row() const {
        // A wrong count is a non-fatal failure; the empty record then lets the caller's
        // comparisons fail instead of reading past an empty list.
        const auto rows = controller->history().records();
        EXPECT_EQ(rows.size(), 1u);
        return rows.empty() ? RecordingRecord{} : rows.front();
    }

    mirelo::testing::TempDir dir;
    mirelo::testing::ScopedEnv zone{"TZ", std::string("UTC")};
    const Date at = Date::fromUnixSeconds(1765794600);  // 2025-12-15 10:30 UTC
    testing::LogLines log;
    std::unique_ptr<AppController> controller;
};

struct NoteFileCase {
    std::string name;
    std::string title;
    std::string body;
    std::string file;
};

class NoteFile : public TypedNotes, public ::testing::WithParamInterface<NoteFileCase> {};

TEST_P(NoteFile, IsWrittenByteForByteAndListedWhileProcessing) {
    EXPECT_EQ(controller->saveNote(GetParam().title, GetParam().body), std::nullopt);
    const RecordingRecord saved = row();
    EXPECT_EQ(FileIO::read(dir / "support" / "captures" / saved.id.string() / "note.md"), GetParam().file);

    // The whole record is compared, so a field not set here must still have its default. The title
    // is the raw one, line feed included: the file already has a space there, but the row changes
    // only when the note is filed.
    RecordingRecord expected;
    expected.id = saved.id;
    expected.title = GetParam().title;
    expected.recordedAt = at;
    expected.endedAt = at;
    expected.status = RecordingRecord::Status::processing;
    expected.captureDir = (dir / "support" / "captures" / saved.id.string()).string();
    EXPECT_EQ(saved, expected);
    // Listed before the run has begun.
    ASSERT_EQ(controller->allRecents().size(), 1u);
    EXPECT_EQ(controller->allRecents()[0].status, RecordingRecord::Status::processing);
    EXPECT_TRUE(controller->processingJobs().empty());
}

// The body follows one blank line and gets a closing line feed: "x" ends the file as "---\n\nx\n",
// and an empty body as "---\n\n\n".
INSTANTIATE_TEST_SUITE_P(
    Texts, NoteFile,
    ::testing::Values(NoteFileCase{"plain", "Call Anna", "Ask about the budget.\nAnd the venue.",
                                   "---\ntitle: \"Call Anna\"\nsource: mirelo-note\n---\n\nAsk about the budget.\nAnd "
                                   "the venue.\n"},
                      NoteFileCase{"emptyBody", "Note", "", "---\ntitle: \"Note\"\nsource: mirelo-note\n---\n\n\n"},
                      NoteFileCase{"quotesAndLineFeed", "Say \"no\" to C:\\temp\nplease", "x",
                                   "---\ntitle: \"Say \\\"no\\\" to C:\\\\temp please\"\nsource: mirelo-note\n---\n\nx\n"}),
    [](const auto& info) { return info.param.name; });

TEST_F(TypedNotes, AQuotedTitleRoundTripsThroughTheFiledNote) {
    const std::string title = "Say \"no\" to C:\\temp\nplease";
    ASSERT_EQ(controller->saveNote(title, "body"), std::nullopt);
    ASSERT_TRUE(waitForRuns());
    const RecordingRecord filed = row();
    EXPECT_EQ(filed.status, RecordingRecord::Status::completed) << filed.errorText.value_or("");
    EXPECT_EQ(filed.title, "Say \"no\" to C:\\temp please");
    ASSERT_TRUE(filed.documentPath);
    // Each run of other characters becomes one hyphen, so C:\temp gives c-temp, and the quotes
    // leave no trace at the edges of "no".
    EXPECT_EQ(fs::path(*filed.documentPath).filename(), "2025-12-15-1030-say-no-to-c-temp-please.md");
    EXPECT_NE(FileIO::read(*filed.documentPath).find("title: \"Say \\\"no\\\" to C:\\\\temp please\"\n"),
              std::string::npos);
}

TEST_F(TypedNotes, TwoNotesTitledAlikeAreFiledAsTwoFiles) {
    ASSERT_EQ(controller->saveNote("Groceries", "milk"), std::nullopt);
    ASSERT_TRUE(waitForRuns());
    // Saved only after the first note was filed, in the same minute by the fixed clock, so its
    // name is already taken and it gets the suffix -2.
    ASSERT_EQ(controller->saveNote("Groceries", "bread"), std::nullopt);
    ASSERT_TRUE(waitForRuns());

    const auto rows = controller->history().records();
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_NE(rows[0].captureDir, rows[1].captureDir);
    std::set<std::string> names;
    std::set<std::string> bodies;
    for (const auto& filed : rows) {
        ASSERT_EQ(filed.status, RecordingRecord::Status::completed) << filed.errorText.value_or("");
        ASSERT_TRUE(filed.documentPath);
        names.insert(fs::path(*filed.documentPath).filename().string());
        const std::string text = FileIO::read(*filed.documentPath);
        // The body starts after the last blank line; adding 2 skips both line feeds, leaving
        // "milk\n".
        bodies.insert(text.substr(text.rfind("\n\n") + 2));
    }
    EXPECT_EQ(names, (std::set<std::string>{"2025-12-15-1030-groceries.md", "2025-12-15-1030-groceries-2.md"}));
    EXPECT_EQ(bodies, (std::set<std::string>{"milk\n", "bread\n"}));
}

TEST_F(TypedNotes, ANoteThatCannotBeWrittenAddsNothingAndSaysWhy) {
    fs::create_directories(dir / "support");
    // A plain file at this path makes it impossible to create a capture folder below it.
    FileIO::write(dir / "support" / "captures", "a file where the captures folder belongs");

    const auto failure = controller->saveNote("Call Anna", "Ask about the budget.");
    ASSERT_TRUE(failure);
    EXPECT_EQ(failure->rfind("Note could not be saved: ", 0), 0u) << *failure;
    EXPECT_EQ(controller->lastError(), failure);
    EXPECT_TRUE(controller->history().records().empty());
    EXPECT_TRUE(controller->allRecents().empty());
    // Gives a run that was wrongly queued the time to show up before the checks for none.
    testing::spin(std::chrono::milliseconds(50));
    EXPECT_TRUE(controller->processingJobs().empty());
    EXPECT_EQ(controller->workInFlight(), 0u);
}

}  // namespace
}  // namespace mirelo

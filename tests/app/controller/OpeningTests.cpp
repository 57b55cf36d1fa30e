/*
 * Checks what happens when a document is opened: an open command set in the config is run through
 * a shell with the path filled in, and otherwise an opener program takes the file. The shared
 * fixture swaps in recorder programs for both, so a test sets a command, writes a note, opens it
 * and waits for a recorded run before reading its arguments. Runs, log lines and the controller's
 * last error together show which way the call went. Parameter tables cover shell quoting, percent
 * encoding, menu labels, vault lookup and the place of the live transcript.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <tuple>

#include "app/controller/OpenCommand.h"
#include "app/controller/ControllerTestSupport.h"
#include "platform/foundation/FixedEnvironment.h"
#include "support/ArgumentRecorder.h"
#include "support/TempDir.h"

namespace mirelo {
namespace {

namespace fs = std::filesystem;
using platform::foundation::Url;
using platform::foundation::Uuid;
using testing::ArgumentRecorder;
using testing::LogLines;
using testing::TempDir;

// A controller with notes under "notes", an opener that records what it is asked to open and
// a helper program that records how the open command called it.
class Opening : public ::testing::Test {
protected:
    // The config file is written before the controller is built, because the controller takes its
    // notes folder from it. PATH is fixed so that commands do not depend on the machine's own
    // environment.
    Opening() {
        env_.set("PATH", "/usr/bin:/bin");
        testing::writeConfig(dir_ / "config.json", testing::testConfig(root_, dir_ / "ctx.json"));
        auto options = testing::testOptions(dir_.path(), log_);
        options.environment = &env_;
        options.opener = opener_.program();
        controller_ = std::make_unique<AppController>(std::move(options));
    }

    // Changes one field of the controller's current config and hands the whole back, so the notes
    // folder stays as set up. nullopt means no command at all, which the tests keep apart from a
    // blank one.
    void setOpenCommand(std::optional<std::string> command) {
        AppConfig config = controller_->config();
        config.openCommand = std::move(command);
        controller_->setConfig(config);
    }
    // The stream is a temporary, so the file is closed and complete before the path is returned.
    fs::path note(const fs::path& relative) {
        const fs::path path = root_ / relative;
        fs::create_directories(path.parent_path());
        std::ofstream(path) << "# note\n";
        return path;
    }

    // Order matters here: the folder comes first because the paths and recorders below are built
    // from it, and the controller comes last so that it is destroyed before the environment it
    // points to.
    TempDir dir_;
    fs::path root_ = dir_ / "notes";
    platform::foundation::FixedEnvironment env_;
    LogLines log_;
    ArgumentRecorder opener_{dir_.path(), "opener"};
    ArgumentRecorder helper_{dir_.path(), "helper"};
    std::unique_ptr<AppController> controller_;
};

// Names that a shell would otherwise read as code or split.
const std::vector<std::string> hostileNames{
    "two words.md", "it's.md", "$(touch pwned).md", "`touch pwned2`.md", "caf\u00E9 \u00FCber.md",
    "all of it's $(touch pwned) `touch pwned2` \"q\" \u00E9.md"};

// One way a user may write the placeholder in a command. The path must arrive as a single word in
// each, whatever quotes already surround it.
struct Placement {
    std::string name;
    std::string command;  // "HELPER" stands for the helper program
    std::string prefix;   // what the helper receives before the path
};

// With "insideSingleQuotes" a note /n/it's.md must reach the helper as at:/n/it's.md, although its
// apostrophe would end the quoted part if pasted in as it is. With "noPlaceholder" the path is
// still expected, as the only argument.
const std::vector<Placement> placements{
    {"bare", "HELPER {path}", ""},
    {"betweenDoubleQuotes", "HELPER \"{path}\"", ""},
    {"noPlaceholder", "HELPER", ""},
    {"insideLongerDoubleQuotes", "HELPER \"file://{path}\"", "file://"},
    {"insideSingleQuotes", "HELPER 'at:{path}'", "at:"}};

// Pairs each of the six names with each of the five placements, thirty cases in all.
class OpenCommandRun : public Opening, public ::testing::WithParamInterface<std::tuple<std::string, Placement>> {};

TEST_P(OpenCommandRun, TheHelperGetsThePathAsOneWordAndNothingElseRuns) {
    const auto& [name, placement] = GetParam();
    std::string command = placement.command;
    // Each command must contain HELPER, or replace would throw on npos. The helper's path goes in
    // unquoted, so the test folder's own path must hold nothing a shell would split.
    command.replace(command.find("HELPER"), 6, helper_.program().string());
    // The blanks around the command must be dropped: the log line expected below has the helper's
    // path directly after "open: ".
    setOpenCommand("  " + command + "\t");
    // This folder name holds a space, an apostrophe and double quotes, so even a plain file name
    // is tested against both kinds of quote.
    const fs::path path = note(fs::path("Team's \"notes\"") / name);

    controller_->openDocument(path.string());
    ASSERT_TRUE(helper_.waitForRuns(1));
    // Comparing the whole vector also proves the count: a path split at a space would give two or
    // more elements.
    EXPECT_EQ(helper_.runs()[0], std::vector<std::string>{placement.prefix + path.string()});
    // These relative names are looked up in the test's working directory, so a file of that name
    // left there from before fails the test as well.
    EXPECT_FALSE(fs::exists("pwned"));
    EXPECT_FALSE(fs::exists("pwned2"));
    EXPECT_EQ(log_.count("open: " + helper_.program().string()), 1);
    EXPECT_FALSE(controller_->lastError());
    EXPECT_TRUE(opener_.runs().empty());
}

INSTANTIATE_TEST_SUITE_P(HostilePaths, OpenCommandRun,
                         ::testing::Combine(::testing::ValuesIn(hostileNames), ::testing::ValuesIn(placements)),
                         [](const auto& info) {
                             // Test names allow only letters, digits and underscores, so the file
                             // name cannot appear. The index tells apart the six cases sharing a
                             // placement: bare_0, bare_5 and so on.
                             return std::get<1>(info.param).name + "_" + std::to_string(info.index);
                         });

struct EncodingCase {
    std::string path;
    std::string encoded;
};

class PathEncoding : public ::testing::TestWithParam<EncodingCase> {};

// The slash is encoded too, since the result is used as one query value: "/Notes/a b" becomes
// "%2FNotes%2Fa%20b". Letters outside ASCII stay as they are, while a byte that forms no valid
// character is written as its hex value.
TEST_P(PathEncoding, KeepsLettersDigitsAndMarksOfEveryScript) {
    EXPECT_EQ(OpenCommand::percentEncoded(GetParam().path), GetParam().encoded);
}

INSTANTIATE_TEST_SUITE_P(
    Table, PathEncoding,
    ::testing::Values(EncodingCase{"/Notes/a b/\u00E9t\u00E9.md", "%2FNotes%2Fa%20b%2F\u00E9t\u00E9.md"},
                      EncodingCase{"e\u0301-._~x", "e\u0301-._~x"},  // a combining mark stays
                      EncodingCase{"\u65E5\u672C 1.md", "\u65E5\u672C%201.md"},
                      EncodingCase{"100%&?#='\"$`", "100%25%26%3F%23%3D%27%22%24%60"},
                      EncodingCase{"caf\xC3", "caf%C3"},  // a broken UTF-8 byte is encoded too
                      EncodingCase{"\xFF\xFE", "%FF%FE"}));

TEST_F(Opening, BothPlaceholdersFillEachInItsOwnForm) {
    fs::create_directories(root_ / "vault" / ".obsidian");
    // The folder is literally named "{path}", so text already filled in must not be searched for
    // placeholders again.
    const fs::path path = note("vault/Daily {path}/a b.md");
    setOpenCommand(helper_.program().string() + " \"obsidian://open?path={path_encoded}\" {path}");
    controller_->openDocument(path.string());
    ASSERT_TRUE(helper_.waitForRuns(1));
    EXPECT_EQ(helper_.runs()[0],
              (std::vector<std::string>{"obsidian://open?path=" + OpenCommand::percentEncoded(path.string()),
                                        path.string()}));
}

TEST_F(Opening, AVaultCommandForANoteOutsideEveryVaultOpensTheDefaultApplication) {
    const fs::path path = note("plain/a b.md");
    setOpenCommand(helper_.program().string() + " \"obsidian://open?path={path_encoded}\"");
    controller_->openDocument(path.string());
    ASSERT_TRUE(opener_.waitForRuns(1));
    EXPECT_EQ(opener_.runs()[0], std::vector<std::string>{path.string()});
    EXPECT_EQ(log_.count("open: not inside an Obsidian vault \u2014 opening '" + path.string() +
                         "' with the default app"),
              1);
    // The fallback line is the only "open: " line, so the command was not logged as run.
    EXPECT_EQ(log_.count("open: "), 1);
    EXPECT_TRUE(helper_.runs().empty());
}

TEST_F(Opening, ABlankCommandOpensTheDefaultApplication) {
    setOpenCommand(" \t ");
    EXPECT_FALSE(controller_->canOpenExternally());
    EXPECT_EQ(controller_->openExternallyLabel(), "Open externally");
    const fs::path path = note("it's $(touch pwned).md");
    controller_->openDocument(path.string());
    ASSERT_TRUE(opener_.waitForRuns(1));
    EXPECT_EQ(opener_.runs()[0], std::vector<std::string>{path.string()});
    // No command was set aside here, so opening by default leaves no line, unlike the fallback for
    // a note outside a vault.
    EXPECT_FALSE(log_.contains("open: "));
    EXPECT_FALSE(fs::exists("pwned"));
}

// Uses a second controller on the same folder and log, as the shell is chosen in the options at
// construction. The error is read without waiting, so a failed start must be reported before
// openDocument returns.
TEST_F(Opening, AShellThatCannotStartIsReported) {
    auto options = testing::testOptions(dir_.path(), log_);
    options.environment = &env_;
    options.shell = dir_ / "no-shell";
    AppController controller(std::move(options));
    AppConfig config = controller.config();
    config.openCommand = "editor {path}";
    controller.setConfig(config);
    controller.openDocument(note("a.md").string());
    ASSERT_TRUE(controller.lastError());
    // rfind with position 0 tests the beginning only; the system's reason after it may vary.
    EXPECT_EQ(controller.lastError()->rfind("Couldn't open externally: ", 0), 0u) << *controller.lastError();
    EXPECT_TRUE(log_.contains("open: FAILED \u2014 "));
}

struct LabelCase {
    std::optional<std::string> command;
    std::string label;
};

class OpenLabel : public Opening, public ::testing::WithParamInterface<LabelCase> {};

// Label and ability to open are separate: "gedit {path}" can be opened with but yields only the
// general label.
TEST_P(OpenLabel, NamesTheApplicationOfTheCommand) {
    setOpenCommand(GetParam().command);
    EXPECT_EQ(controller_->openExternallyLabel(), GetParam().label);
    EXPECT_EQ(controller_->canOpenExternally(), GetParam().command && !GetParam().command->empty() &&
                                                    GetParam().command->find_first_not_of(" \t") != std::string::npos);
}

// A URL scheme names the application, with its first letter raised even outside ASCII; failing
// that, the word or quoted words after -a do. An unclosed quote gives no name.
INSTANTIATE_TEST_SUITE_P(
    Table, OpenLabel,
    ::testing::Values(LabelCase{std::nullopt, "Open externally"}, LabelCase{"", "Open externally"},
                      LabelCase{"xdg-open \"obsidian://open?path={path_encoded}\"", "Open in Obsidian"},
                      LabelCase{"xdg-open \"\u00E9diteur://x?{path_encoded}\"", "Open in \u00C9diteur"},
                      LabelCase{"open -a \"Visual Studio Code\" \"{path}\"", "Open in Visual Studio Code"},
                      LabelCase{"open -a Typora {path}", "Open in Typora"},
                      LabelCase{"run \"x://\" -a  Zed", "Open in Zed"},  // one-letter scheme word: the -a rule
                      LabelCase{"open -a \"Unclosed {path}", "Open externally"},
                      LabelCase{"gedit {path}", "Open externally"}));

// A row without a document path and an id that is not in the history end in the same message.
TEST_F(Opening, ARecordingWithoutANoteSaysSo) {
    RecordingRecord row;
    row.id = Uuid::random();
    row.title = "No note";
    controller_->history().upsert(row);
    controller_->openExternally(row.id);
    EXPECT_EQ(controller_->lastError(), "This recording has no document to open.");
    controller_->openExternally(Uuid::random());
    EXPECT_EQ(controller_->lastError(), "This recording has no document to open.");
}

// The external command is used only when the row has a path and a command is set; if either is
// missing, the library is asked to show the row.
TEST_F(Opening, ARecentRowOpensExternallyOrInTheLibrary) {
    const fs::path path = note("filed.md");
    RecordingRecord row;
    row.id = Uuid::random();
    row.title = "Filed";
    row.status = RecordingRecord::Status::completed;
    row.documentPath = path.string();
    controller_->history().upsert(row);
    std::vector<std::optional<Uuid>> shown;
    controller_->onOpenRecordings = [&](std::optional<Uuid> id) { shown.push_back(id); };

    setOpenCommand(helper_.program().string() + " {path}");
    controller_->openRecent(RecentItem::from(row));
    ASSERT_TRUE(helper_.waitForRuns(1));
    EXPECT_EQ(helper_.runs()[0], std::vector<std::string>{path.string()});
    EXPECT_TRUE(shown.empty());

    // Without a path the library opens at the row, open command or not.
    RecentItem pathless = RecentItem::from(row);
    // The command is still set at this point, so the missing path alone decides. Afterwards the
    // path is back and the command is gone, which tests the other half.
    pathless.path.reset();
    controller_->openRecent(pathless);
    setOpenCommand(std::nullopt);
    controller_->openRecent(RecentItem::from(row));
    EXPECT_EQ(shown, (std::vector<std::optional<Uuid>>{row.id, row.id}));
    EXPECT_EQ(controller_->selectedRecordID(), row.id);
    EXPECT_EQ(helper_.runs().size(), 1u);
}

struct VaultCase {
    std::string name;
    std::vector<std::string> vaultMarkers;  // folders given a ".obsidian" folder
    std::vector<std::string> markerFiles;   // folders given a ".obsidian" file
    std::string note;
    std::optional<std::string> root;
};

class VaultRoot : public ::testing::TestWithParam<VaultCase> {};

// The notes themselves are not written: the lookup works from the path, climbing from the note's
// folder. In "dotDotRead" the folder v/a does not exist either, so ".." has to be resolved in the
// text of the path.
TEST_P(VaultRoot, IsTheNearestFolderHoldingAnObsidianFolder) {
    TempDir dir;
    for (const auto& folder : GetParam().vaultMarkers) fs::create_directories(dir / folder / ".obsidian");
    for (const auto& folder : GetParam().markerFiles) {
        fs::create_directories(dir / folder);
        // Opening the stream is enough to create an empty file; a marker counts only when it is a
        // folder.
        std::ofstream(dir / folder / ".obsidian") << "";
    }
    const auto root = AppController::obsidianVaultRoot((dir / GetParam().note).string());
    if (!GetParam().root) {
        EXPECT_FALSE(root);
        return;
    }
    ASSERT_TRUE(root);
    EXPECT_EQ(root->path(), (dir / *GetParam().root).lexically_normal());
}

INSTANTIATE_TEST_SUITE_P(
    Table, VaultRoot,
    ::testing::Values(VaultCase{"topLevel", {"v"}, {}, "v/note.md", "v"},
                      VaultCase{"nested", {"v"}, {}, "v/a/b/c/note.md", "v"},
                      VaultCase{"nearestOfTwo", {"v", "v/inner"}, {}, "v/inner/x/note.md", "v/inner"},
                      VaultCase{"dotDotRead", {"v"}, {}, "v/a/../note.md", "v"},
                      VaultCase{"markerFileIsNoVault", {}, {"v"}, "v/note.md", std::nullopt},
                      VaultCase{"none", {}, {}, "plain/note.md", std::nullopt},
                      // The note's own name is never tested as a folder.
                      VaultCase{"notTheNoteItself", {"v/note.md"}, {}, "v/note.md", std::nullopt}),
    [](const auto& info) { return info.param.name; });

struct LiveCase {
    std::string name;
    bool inRoot;
    bool inSupport;
    std::optional<std::string> expected;  // relative to the test folder
};

class LiveNote : public Opening, public ::testing::WithParamInterface<LiveCase> {};

TEST_P(LiveNote, ThePlaceInTheKnowledgeRootWins) {
    // The fixture only names the notes folder, and a stream does not create missing folders. The
    // support folder is not made here, so it must already exist once the controller is built.
    fs::create_directories(root_);
    if (GetParam().inRoot) std::ofstream(root_ / "Mirelo Live.md") << "live";
    if (GetParam().inSupport) std::ofstream(dir_ / "support" / "live.md") << "live";

    const auto url = controller_->liveTranscriptURL();
    if (!GetParam().expected) {
        EXPECT_FALSE(url);
        return;
    }
    ASSERT_TRUE(url);
    EXPECT_EQ(url->path(), dir_ / *GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(Table, LiveNote,
                         ::testing::Values(LiveCase{"both", true, true, "notes/Mirelo Live.md"},
                                           LiveCase{"rootOnly", true, false, "notes/Mirelo Live.md"},
                                           LiveCase{"supportOnly", false, true, "support/live.md"},
                                           LiveCase{"neither", false, false, std::nullopt}),
                         [](const auto& info) { return info.param.name; });

}  // namespace
}  // namespace mirelo

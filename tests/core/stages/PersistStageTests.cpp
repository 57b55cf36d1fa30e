/*
 * Runs PersistStage on real temporary folders and checks what it files: the note, an optional
 * summary and the audio under a knowledge root, with an optional mirror in a vault. The fixture
 * prepares a scratch folder, a context and a fixed clock; a test then changes the routing, the
 * source files or userInfo, runs the stage and compares final paths, file contents and log lines.
 * The context and logs live for the whole test, so a second run sees what the first left there.
 * Tests that need a full or read-only disk mount one in a child process, and the stage's static
 * helpers are tested at the end without the fixture.
 */
#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <functional>
#include <random>
#include <set>
#include <thread>
#include <sstream>

#include "core/stages/PersistError.h"
#include "core/stages/PersistStage.h"
#include "platform/foundation/FileError.h"
#include "platform/foundation/FileIO.h"
#include "platform/foundation/Iso8601.h"
#include "support/PrivateMounts.h"
#include "support/ScopedEnv.h"
#include "support/TempDir.h"

using namespace mirelo;
namespace fs = std::filesystem;
using platform::foundation::FileIO;
using platform::foundation::Iso8601;
using platform::foundation::Url;
using platform::foundation::Uuid;
using mirelo::testing::PrivateMounts;

namespace {

// Upper case on purpose: the stamp in a filed note is compared with this text character by
// character.
constexpr const char* recordingID = "1A2B3C4D-5E6F-4A1B-8C2D-3E4F5A6B7C8D";
constexpr const char* otherID = "99999999-5E6F-4A1B-8C2D-3E4F5A6B7C8D";

// Ends without a line feed, while the filed note is expected to end with one. Its audio_file line
// carries the transcribed name, so a test can see whether filing rewrote it.
const std::string summarisedNote =
    "---\n"
    "title: \"Weekly Sync\"\n"
    "audio_file: 2025-03-04-0905-zoom.m4a\n"
    "---\n"
    "\n"
    "## Summary\n"
    "\n"
    "Short.\n"
    "\n"
    "## Transcript\n"
    "\n"
    "**Ana:** [0:00] Hello.";

// Counts plain substrings, not keys, so callers pass the colon too: "sorted:" does not match
// "sorted_to:" or "sorted_at:".
size_t occurrences(const std::string& text, const std::string& part) {
    size_t count = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++count;
    return count;
}

class PersistStageTest : public ::testing::Test {
protected:
    // Sets up a recording that is ready to file. The members declared below are already
    // initialised when this body runs, so the paths can be used here.
    PersistStageTest() {
        fs::create_directories(scratch);
        fs::create_directories(root);
        context.recording.id = *Uuid::parse(recordingID);
        // This file is named but not created; only the archived audio exists. A test that wants
        // the recording's own audio used has to write mic.caf first.
        context.recording.audioURL = Url::fileURL(scratch / "mic.caf");
        context.recording.startedAt = *Iso8601::parse("2025-03-04T09:05:00Z");
        context.recording.activeApp = ActiveAppContext{"Zoom", "us.zoom.xos", context.recording.startedAt};
        context.scratchDir = Url::fileURL(scratch, true);
        context.transcriptURL = Url::fileURL(scratch / "2025-03-04-0905-zoom.md");
        context.archivedAudioURL = Url::fileURL(scratch / "audio-archive.m4a");
        // The name used when there is no summary title to build one from.
        context.userInfo["slug"] = "2025-03-04-0905-zoom";
        FileIO::write(scratch / "2025-03-04-0905-zoom.md", summarisedNote);
        FileIO::write(scratch / "audio-archive.m4a", "AUDIO");
    }

    // Builds a new stage on each call from the current root, so a test may change root first. The
    // fixed clock makes sorted_at exactly 10:00:00Z, which lets whole notes be compared. The log
    // callback refers to the fixture, so the stage must not outlive the test.
    PersistStage stage(bool copyAudio = true, std::optional<fs::path> vault = std::nullopt) {
        return PersistStage(
            root, "gemma4:12b", copyAudio, std::move(vault), [this](const std::string& line) { logs.push_back(line); },
            [] { return *Iso8601::parse("2025-03-04T10:00:00Z"); });
    }

    // Stands in for the routing step. Without a call to it the context has no decision, and the
    // stage uses its fallback folder.
    void route(std::string destination, std::optional<std::string> note = std::nullopt) {
        context.routing = RoutingDecision{std::move(destination), std::nullopt, 1.0, std::move(note)};
    }

    // Keeps the order of the context's list, because tests rely on it: the note first, then a
    // summary if there is one, then the audio.
    std::vector<fs::path> finalPaths() const {
        std::vector<fs::path> paths;
        for (const Url& url : context.finalPaths) paths.push_back(url.path());
        return paths;
    }

    // With the zone at UTC, a start of 09:05Z reads as 0905 in a file name on any machine. It is
    // declared first, so it is set before the other members are built and undone after they are
    // gone.
    mirelo::testing::ScopedEnv tz{"TZ", "UTC"};
    // Must stay above scratch and root: members are initialised in the order of declaration, and
    // both paths are built from it.
    mirelo::testing::TempDir dir;
    fs::path scratch = dir / "scratch";
    fs::path root = dir / "Notes";
    PipelineContext context;
    std::vector<std::string> logs;
};

TEST_F(PersistStageTest, FilesNoteAndAudioNamedAfterTheSummaryTitle) {
    route("Clients/Acme/", "rails: matched acme");
    context.userInfo["summaryTitle"] = "Weekly Sync";
    stage().run(context, {});

    const fs::path folder = root / "Clients/Acme";
    // Compares the whole note, which fixes the order of the stamps after the existing keys, the
    // new audio name in the old audio_file line, the quoting of the reason and the line feed at
    // the end.
    EXPECT_EQ(FileIO::read(folder / "2025-03-04-0905-weekly-sync.md"),
              "---\n"
              "title: \"Weekly Sync\"\n"
              "audio_file: 2025-03-04-0905-weekly-sync.m4a\n"
              "sorted: true\n"
              "sorted_to: Clients/Acme/\n"
              "sorted_at: 2025-03-04T10:00:00Z\n"
              "sorted_by: gemma4:12b\n"
              "sorted_note: \"rails: matched acme\"\n"
              "recording_id: 1A2B3C4D-5E6F-4A1B-8C2D-3E4F5A6B7C8D\n"
              "---\n"
              "\n"
              "## Summary\n"
              "\n"
              "Short.\n"
              "\n"
              "## Transcript\n"
              "\n"
              "**Ana:** [0:00] Hello.\n");
    EXPECT_EQ(FileIO::read(folder / "2025-03-04-0905-weekly-sync.m4a"), "AUDIO");
    EXPECT_EQ(finalPaths(), (std::vector<fs::path>{folder / "2025-03-04-0905-weekly-sync.md",
                                                   folder / "2025-03-04-0905-weekly-sync.m4a"}));
    // An ordinary filing logs nothing, so other tests can take each log line as a sign that
    // something was changed or refused.
    EXPECT_TRUE(logs.empty());
    EXPECT_FALSE(context.userInfo.contains("vaultMirrorError"));
}

TEST_F(PersistStageTest, WithoutDecisionOrTitleKeepsTheTranscribedNames) {
    stage().run(context, {});
    const fs::path note = root / "mirelo" / "2025-03-04-0905-zoom.md";
    const std::string text = FileIO::read(note);
    // With no routing decision the note goes to mirelo/, and the stamp names the folder actually
    // used. There is no reason to give, so the sorted_note key is left out altogether.
    EXPECT_NE(text.find("\nsorted_to: mirelo/\n"), std::string::npos);
    EXPECT_EQ(text.find("sorted_note"), std::string::npos);
    EXPECT_NE(text.find("\naudio_file: 2025-03-04-0905-zoom.m4a\n"), std::string::npos);
    EXPECT_EQ(finalPaths(), (std::vector<fs::path>{note, root / "mirelo" / "2025-03-04-0905-zoom.m4a"}));
}

TEST_F(PersistStageTest, ATypedNoteIsFiledUnderItsOwnTitle) {
    // Every typed note is "note.md" in its own folder; filed, each takes its title's name.
    const fs::path noteFolder = dir / "captures" / "N1";
    fs::create_directories(noteFolder);
    FileIO::write(noteFolder / "note.md", "---\ntitle: \"Call Anna\"\nsource: mirelo-note\n---\n\nBody\n");
    // Starts from an empty context, so the archived audio, the slug and the transcript set by the
    // fixture cannot influence the name.
    context = PipelineContext{};
    context.recording.id = *Uuid::parse(recordingID);
    context.recording.audioURL = Url::fileURL(noteFolder / "note.md");
    context.recording.startedAt = *Iso8601::parse("2025-03-04T09:05:00Z");
    context.recording.title = "Call Anna";
    context.recording.isNote = true;
    // For a typed note the recording's source and the transcript are the same file, which is why
    // the stage is run with audio copying off.
    context.transcriptURL = context.recording.audioURL;
    context.scratchDir = Url::fileURL(noteFolder, true);
    route("Personal/");
    stage(false).run(context, {});
    EXPECT_EQ(finalPaths(), std::vector<fs::path>{root / "Personal" / "2025-03-04-0905-call-anna.md"});

    // Another note of the same title and minute is numbered, not replaced.
    context.recording.id = Uuid::random();
    context.finalPaths.clear();
    stage(false).run(context, {});
    EXPECT_EQ(finalPaths(), std::vector<fs::path>{root / "Personal" / "2025-03-04-0905-call-anna-2.md"});
    EXPECT_TRUE(fs::exists(root / "Personal" / "2025-03-04-0905-call-anna.md"));
}

TEST_F(PersistStageTest, NamesTheAudio) {
    struct Case {
        const char* name;
        std::optional<std::string> archived;  // file name in the scratch folder
        std::optional<std::string> slug;
        std::string expected;
    };
    // The slug gives the name and the source gives the extension. A source called "archive" has
    // none and becomes .m4a, and with no archived audio the extension comes from mic.caf. A
    // missing slug, or one with folders in it, falls back to the source's own file name.
    const Case cases[] = {
        {"slug and source extension", "audio-archive.m4a", "2025-03-04-0905-zoom", "2025-03-04-0905-zoom.m4a"},
        {"no extension gives m4a", "archive", "2025-03-04-0905-zoom", "2025-03-04-0905-zoom.m4a"},
        {"the recording's own audio", std::nullopt, "2025-03-04-0905-zoom", "2025-03-04-0905-zoom.caf"},
        {"no slug: the source's name", "audio-archive.m4a", std::nullopt, "audio-archive.m4a"},
        {"a slug that is a path is not used", "audio-archive.m4a", "../../escaped", "audio-archive.m4a"},
    };
    FileIO::write(scratch / "archive", "AUDIO");
    FileIO::write(scratch / "mic.caf", "AUDIO");
    for (const auto& c : cases) {
        // Each case starts with an empty root. Several cases expect the same name and the same
        // bytes, so a file left by the case before could make this one pass.
        fs::remove_all(root);
        context.archivedAudioURL.reset();
        if (c.archived) context.archivedAudioURL = Url::fileURL(scratch / *c.archived);
        context.userInfo.erase("slug");
        if (c.slug) context.userInfo["slug"] = *c.slug;
        stage().run(context, {});
        ASSERT_EQ(context.finalPaths.size(), 2u) << c.name;
        EXPECT_EQ(context.finalPaths[1].path(), root / "mirelo" / c.expected) << c.name;
        EXPECT_EQ(FileIO::read(root / "mirelo" / c.expected), "AUDIO") << c.name;
    }
    // This is where root/mirelo/../../escaped.m4a would lead if the slug had been joined to the
    // folder as it stands.
    EXPECT_FALSE(fs::exists(dir / "escaped.m4a"));
}

TEST_F(PersistStageTest, QuotesTheRoutingNoteOnOneLine) {
    route("Inbox/", "first line\nsecond \"quoted\" \\ part");
    stage().run(context, {});
    const std::string text = FileIO::read(root / "Inbox" / "2025-03-04-0905-zoom.md");
    // The line feed becomes a space, and quotes and backslashes are escaped, so the reason stays
    // one line and cannot end the value early or add a key.
    EXPECT_NE(text.find("\nsorted_note: \"first line second \\\"quoted\\\" \\\\ part\"\n"), std::string::npos) << text;

    // An empty reason is treated like none: the key is missing, not present with an empty value.
    // The second filing replaces the first note, so the earlier reason must be gone too.
    route("Inbox/", "");
    stage().run(context, {});
    EXPECT_EQ(FileIO::read(root / "Inbox" / "2025-03-04-0905-zoom.md").find("sorted_note"), std::string::npos);
}

TEST_F(PersistStageTest, StampsOnceWhenSortedAgain) {
    // A note that already carries every sort stamp, with values that differ from the new ones, so
    // any stale value would show in the comparison.
    FileIO::write(scratch / "2025-03-04-0905-zoom.md",
                  "---\ntitle: \"T\"\nsorted: true\nsorted_to: Old/\nsorted_at: 2020-01-01T00:00:00Z\n"
                  "sorted_by: old-model\nsorted_note: \"old reason\"\n---\n\nBody");
    // The audio is left out here because only the note's text matters, and this note has no
    // audio_file line.
    route("New/", "new reason");
    stage(false).run(context, {});
    const std::string text = FileIO::read(root / "New" / "2025-03-04-0905-zoom.md");
    EXPECT_EQ(text,
              "---\ntitle: \"T\"\nsorted: true\nsorted_to: New/\nsorted_at: 2025-03-04T10:00:00Z\n"
              "sorted_by: gemma4:12b\nsorted_note: \"new reason\"\nrecording_id: " +
                  std::string(recordingID) + "\n---\n\nBody\n");

    // A sort without a note leaves no stale reason behind.
    FileIO::write(scratch / "2025-03-04-0905-zoom.md", text);
    route("New/");
    stage(false).run(context, {});
    const std::string again = FileIO::read(root / "New" / "2025-03-04-0905-zoom.md");
    EXPECT_EQ(occurrences(again, "sorted:"), 1u);
    EXPECT_EQ(occurrences(again, "recording_id:"), 1u);
    EXPECT_EQ(again.find("sorted_note"), std::string::npos);
}

TEST_F(PersistStageTest, ANoteWithoutFrontMatterGainsTheStamps) {
    FileIO::write(scratch / "2025-03-04-0905-zoom.md", "Just text.");
    stage(false).run(context, {});
    // The block is made from nothing: delimiters, stamps, one blank line, then the old text. There
    // is no audio_file line because the text had none and no audio was filed.
    EXPECT_EQ(FileIO::read(root / "mirelo" / "2025-03-04-0905-zoom.md"),
              "---\nsorted: true\nsorted_to: mirelo/\nsorted_at: 2025-03-04T10:00:00Z\nsorted_by: gemma4:12b\n"
              "recording_id: " +
                  std::string(recordingID) + "\n---\n\nJust text.\n");
}

TEST_F(PersistStageTest, FilesASummaryFileBetweenNoteAndAudio) {
    FileIO::write(scratch / "summary.txt", "SUMMARY");
    context.summaryURL = Url::fileURL(scratch / "summary.txt");
    route("Team/");
    stage().run(context, {});
    EXPECT_EQ(FileIO::read(root / "Team" / "summary.txt"), "SUMMARY");
    // The summary keeps its own file name, while note and audio share the slug. The list order is
    // part of what is checked.
    EXPECT_EQ(finalPaths(), (std::vector<fs::path>{root / "Team" / "2025-03-04-0905-zoom.md",
                                                   root / "Team" / "summary.txt",
                                                   root / "Team" / "2025-03-04-0905-zoom.m4a"}));
}

TEST_F(PersistStageTest, WithoutAudioCopyingTheNoteKeepsItsAudioLine) {
    stage(false).run(context, {});
    EXPECT_EQ(finalPaths(), std::vector<fs::path>{root / "mirelo" / "2025-03-04-0905-zoom.md"});
    // The line still names an audio file although none is filed beside the note; it is carried
    // over from the source as it was.
    EXPECT_NE(FileIO::read(root / "mirelo" / "2025-03-04-0905-zoom.md").find("\naudio_file: 2025-03-04-0905-zoom.m4a\n"),
              std::string::npos);
    EXPECT_FALSE(fs::exists(root / "mirelo" / "2025-03-04-0905-zoom.m4a"));
}

TEST_F(PersistStageTest, FilingTheSameRecordingAgainReplacesItsOwnFiles) {
    stage().run(context, {});
    // The new source has no recording id. The stage knows the filed note as its own from the id
    // stamped there by the first run.
    FileIO::write(scratch / "2025-03-04-0905-zoom.md", "---\ntitle: \"Second\"\n---\n\nNew body");
    FileIO::write(scratch / "audio-archive.m4a", "AUDIO 2");
    stage().run(context, {});
    EXPECT_EQ(fs::directory_entry(root / "mirelo").exists(), true);
    // Exactly two entries, hidden ones counted too: neither a numbered second copy nor a temporary
    // file remains.
    EXPECT_EQ(std::distance(fs::directory_iterator(root / "mirelo"), fs::directory_iterator()), 2);
    EXPECT_NE(FileIO::read(root / "mirelo" / "2025-03-04-0905-zoom.md").find("New body"), std::string::npos);
    EXPECT_EQ(FileIO::read(root / "mirelo" / "2025-03-04-0905-zoom.m4a"), "AUDIO 2");
    // Replacing the recording's own files is normal, so it is not logged.
    EXPECT_TRUE(logs.empty());
}

// A note of this recording is known by its id however the id line is quoted (a hand edit or
// another program may quote it), and replaced; another recording's id, quoted alike, is not.
TEST_F(PersistStageTest, ANoteIsKnownByItsIdWhateverItsQuoting) {
    const fs::path folder = root / "mirelo";
    for (const std::string& id : {std::string(recordingID), std::string(otherID)}) {
        // Four ways to write one id: bare, in double quotes, in single quotes, and in double
        // quotes with blanks after them. For our id the name is reused; for the other one the new
        // note takes the number 2.
        for (const std::string& written : {id, "\"" + id + "\"", "'" + id + "'", "\"" + id + "\"   "}) {
            SCOPED_TRACE(written);
            fs::remove_all(root);
            fs::create_directories(folder);
            FileIO::write(folder / "2025-03-04-0905-zoom.md", "---\ntitle: \"Old\"\nrecording_id: " + written + "\n---\n");
            context.finalPaths.clear();
            stage().run(context, {});
            const bool ours = id == recordingID;
            EXPECT_EQ(finalPaths().front(), folder / (ours ? "2025-03-04-0905-zoom.md" : "2025-03-04-0905-zoom-2.md"));
        }
    }
}

TEST_F(PersistStageTest, NeverReplacesAnotherRecordingsFiles) {
    const fs::path folder = root / "mirelo";
    fs::create_directories(folder);
    // Has a readable id that belongs to another recording, so its name must count as taken.
    const std::string theirs = "---\ntitle: \"Theirs\"\nrecording_id: " + std::string(otherID) + "\n---\n\nTheirs\n";
    FileIO::write(folder / "2025-03-04-0905-zoom.md", theirs);
    FileIO::write(folder / "2025-03-04-0905-zoom.m4a", "THEIR AUDIO");
    // A file of the user's, without any recording id, is not ours either.
    FileIO::write(folder / "2025-03-04-0905-zoom-2.md", "my own notes");

    // The plain name belongs to another recording and number 2 to a file without an id, so the
    // first free number is 3. Note and audio move to it together.
    stage().run(context, {});
    EXPECT_EQ(FileIO::read(folder / "2025-03-04-0905-zoom.md"), theirs);
    EXPECT_EQ(FileIO::read(folder / "2025-03-04-0905-zoom.m4a"), "THEIR AUDIO");
    EXPECT_EQ(FileIO::read(folder / "2025-03-04-0905-zoom-2.md"), "my own notes");
    EXPECT_EQ(finalPaths(), (std::vector<fs::path>{folder / "2025-03-04-0905-zoom-3.md",
                                                   folder / "2025-03-04-0905-zoom-3.m4a"}));
    // The name inside the note must follow the numbering, or the note would point at the other
    // recording's audio.
    EXPECT_NE(FileIO::read(folder / "2025-03-04-0905-zoom-3.md").find("\naudio_file: 2025-03-04-0905-zoom-3.m4a\n"),
              std::string::npos);
    // One line for the whole filing, naming the note's new name, even though the audio was renamed
    // with it.
    ASSERT_EQ(logs.size(), 1u);
    EXPECT_NE(logs[0].find("filing as 2025-03-04-0905-zoom-3.md"), std::string::npos) << logs[0];

    // Filed again, the recording finds its own numbered note and replaces it.
    logs.clear();
    // The names without a number and with 2 are still taken by others. The search has to recognise
    // number 3 as its own instead of passing on to 4.
    stage().run(context, {});
    EXPECT_EQ(finalPaths().front(), folder / "2025-03-04-0905-zoom-3.md");
    EXPECT_FALSE(fs::exists(folder / "2025-03-04-0905-zoom-4.md"));
}

TEST_F(PersistStageTest, AnAudioNameTakenWithoutOurNoteMovesBothNames) {
    const fs::path folder = root / "mirelo";
    fs::create_directories(folder);
    // Only the audio name is taken; the note's name is free. Both must still move to number 2, so
    // that the pair keeps one base name.
    FileIO::write(folder / "2025-03-04-0905-zoom.m4a", "SOMEONE ELSE'S");
    stage().run(context, {});
    EXPECT_EQ(FileIO::read(folder / "2025-03-04-0905-zoom.m4a"), "SOMEONE ELSE'S");
    EXPECT_EQ(finalPaths(), (std::vector<fs::path>{folder / "2025-03-04-0905-zoom-2.md",
                                                   folder / "2025-03-04-0905-zoom-2.m4a"}));
}

TEST_F(PersistStageTest, MirrorsIntoTheVault) {
    const fs::path vault = dir / "Vault";
    route("Clients/Acme/");
    stage(true, vault).run(context, {});

    const fs::path filedAudio = root / "Clients/Acme" / "2025-03-04-0905-zoom.m4a";
    const std::string filed = FileIO::read(root / "Clients/Acme" / "2025-03-04-0905-zoom.md");
    const std::string mirror = FileIO::read(vault / "Clients/Acme" / "2025-03-04-0905-zoom.md");
    EXPECT_NE(filed.find("\naudio_file: 2025-03-04-0905-zoom.m4a\n"), std::string::npos);
    EXPECT_EQ(filed.find("audio_path"), std::string::npos);
    // The mirrored note has no audio beside it, so audio_file is emptied, with the space after the
    // colon kept, and audio_path gives the full path of the filed copy.
    EXPECT_NE(mirror.find("\naudio_file: \n"), std::string::npos) << mirror;
    EXPECT_NE(mirror.find("\naudio_path: " + filedAudio.string() + "\n---\n"), std::string::npos) << mirror;
    EXPECT_NE(mirror.find("\nrecording_id: " + std::string(recordingID) + "\n"), std::string::npos);
    // Only the note and audio under the knowledge root are listed; the mirror is not one of the
    // final paths.
    EXPECT_EQ(context.finalPaths.size(), 2u);
    EXPECT_FALSE(context.userInfo.contains("vaultMirrorError"));
}

TEST_F(PersistStageTest, AVaultThatIsTheKnowledgeRootIsSkipped) {
    fs::create_symlink(root, dir / "VaultLink");
    // The same folder in four spellings: the path itself, a link to it, and two that differ in
    // letter case, one of them with a slash at the end.
    const fs::path vaults[] = {root, dir / "VaultLink", dir / "notes", dir / "NOTES/"};
    for (const fs::path& vault : vaults) {
        // The context is kept from round to round, so without this the message of the round before
        // could satisfy the check.
        context.userInfo.erase("vaultMirrorError");
        stage(true, vault).run(context, {});
        const std::string filed = FileIO::read(root / "mirelo" / "2025-03-04-0905-zoom.md");
        EXPECT_NE(filed.find("\naudio_file: 2025-03-04-0905-zoom.m4a\n"), std::string::npos) << vault;
        // Mirroring onto the root would overwrite the filed note with the mirror's form, which has
        // an empty audio_file and an audio_path. Neither may appear here.
        EXPECT_EQ(filed.find("audio_path"), std::string::npos) << vault;
        EXPECT_EQ(context.userInfo["vaultMirrorError"], PersistStage::sameAsKnowledgeRootMessage) << vault;
    }
    // The lower-case folder must not be created, which shows the comparison came before any
    // writing into the vault.
    EXPECT_FALSE(fs::exists(dir / "notes"));
}

TEST_F(PersistStageTest, AFailedMirrorDoesNotFailTheStage) {
    // A plain file where the vault should be, so no folder can be made below it.
    FileIO::write(dir / "VaultFile", "not a folder");
    stage(true, dir / "VaultFile").run(context, {});
    // Both files are still filed under the root. The failure is reported only through userInfo,
    // and with a text other than the one for a vault that equals the root.
    EXPECT_EQ(context.finalPaths.size(), 2u);
    ASSERT_TRUE(context.userInfo.contains("vaultMirrorError"));
    EXPECT_FALSE(context.userInfo["vaultMirrorError"].empty());
    EXPECT_NE(context.userInfo["vaultMirrorError"], PersistStage::sameAsKnowledgeRootMessage);
}

TEST_F(PersistStageTest, AnUnsafeDestinationFilesIntoTheFallback) {
    fs::create_directories(dir / "outside");
    fs::create_symlink(dir / "outside", root / "Escape");
    // The length is given for the third from last entry because a string built from the literal
    // alone would stop at the zero byte and become plain "a". The last two look harmless as text
    // and lead outside only through the link.
    const std::string cases[] = {"../x/", "/etc/", "Clients/../../x/", "a/./b/", "a//b/", "", "./", "a/..",
                                 std::string("a\0b/", 4), "Escape/", "Escape/deeper/"};
    for (const std::string& destination : cases) {
        // Each destination must give exactly one log line, so the lines of the round before are
        // dropped.
        logs.clear();
        route(destination);
        stage().run(context, {});
        EXPECT_EQ(finalPaths().front(), root / "mirelo" / "2025-03-04-0905-zoom.md") << destination;
        // The stamp names the folder really used, not the destination that was refused.
        EXPECT_NE(FileIO::read(finalPaths().front()).find("\nsorted_to: mirelo/\n"), std::string::npos);
        ASSERT_EQ(logs.size(), 1u) << destination;
        EXPECT_NE(logs[0].find("filing into mirelo/"), std::string::npos) << logs[0];
    }
    EXPECT_TRUE(fs::is_empty(dir / "outside"));
    // Both "../x/" and "Clients/../../x/" would end up here.
    EXPECT_FALSE(fs::exists(dir / "x"));

    // A link that stays inside the root is fine, and so is a folder without the trailing slash.
    fs::create_directories(root / "Real");
    fs::create_symlink(root / "Real", root / "Alias");
    // Both must be accepted without a log line. The final path keeps the link's name, Alias, and
    // is not resolved to Real.
    for (const std::string destination : {"Alias/", "Clients/Acme"}) {
        logs.clear();
        route(destination);
        stage().run(context, {});
        EXPECT_EQ(finalPaths().front(), root / destination / "2025-03-04-0905-zoom.md");
        EXPECT_TRUE(logs.empty()) << destination;
    }
}

TEST_F(PersistStageTest, AMirrorFolderOutsideTheVaultFilesIntoTheFallback) {
    const fs::path vault = dir / "Vault";
    fs::create_directories(vault);
    fs::create_directories(dir / "outside");
    // The destination is fine under the root, but the vault's folder of the same name is a link
    // that leads out of the vault.
    fs::create_symlink(dir / "outside", vault / "Clients");
    route("Clients/");
    stage(true, vault).run(context, {});
    // The filing under the root moves to the fallback too, so note and mirror stay in folders of
    // the same name.
    EXPECT_EQ(finalPaths().front(), root / "mirelo" / "2025-03-04-0905-zoom.md");
    EXPECT_TRUE(fs::exists(vault / "mirelo" / "2025-03-04-0905-zoom.md"));
    EXPECT_TRUE(fs::is_empty(dir / "outside"));
    ASSERT_EQ(logs.size(), 1u);
    EXPECT_NE(logs[0].find("outside the vault"), std::string::npos) << logs[0];

    // When the fallback's mirror leads out too, only the mirror is skipped.
    fs::remove_all(vault / "mirelo");
    fs::create_symlink(dir / "outside", vault / "mirelo");
    stage(true, vault).run(context, {});
    EXPECT_EQ(finalPaths().front(), root / "mirelo" / "2025-03-04-0905-zoom.md");
    // There is no further fallback, so the mirror is given up and this message says why, while the
    // note is still filed under the root.
    EXPECT_EQ(context.userInfo["vaultMirrorError"], PersistStage::mirrorOutsideVaultMessage);
    EXPECT_TRUE(fs::is_empty(dir / "outside"));
}

TEST_F(PersistStageTest, AFallbackOutsideTheRootFilesNothing) {
    fs::create_directories(dir / "outside");
    fs::create_symlink(dir / "outside", root / "mirelo");
    // A path from before the run. It must still be the only one afterwards, which shows that a
    // failed run leaves the list alone.
    context.finalPaths = {Url::fileURL(dir / "earlier")};
    // The last resort itself leads outside, so the stage throws rather than write through the
    // link.
    EXPECT_THROW(stage().run(context, {}), PersistError);
    EXPECT_TRUE(fs::is_empty(dir / "outside"));
    EXPECT_EQ(finalPaths(), std::vector<fs::path>{dir / "earlier"});
}

// Nothing is filed unless everything is: a missing audio leaves no note behind either, and no
// folder made for it.
TEST_F(PersistStageTest, AMissingAudioFilesNothing) {
    fs::remove(scratch / "audio-archive.m4a");
    context.finalPaths = {Url::fileURL(dir / "earlier")};
    // The missing source comes up as a FileError and not as a PersistError, so callers that catch
    // only the latter would miss it.
    EXPECT_THROW(stage().run(context, {}), platform::foundation::FileError);
    EXPECT_FALSE(fs::exists(root / "mirelo"));
    EXPECT_TRUE(fs::is_empty(root));
    EXPECT_EQ(finalPaths(), std::vector<fs::path>{dir / "earlier"});
}

// A knowledge root on a real, small file system that fills up while filing: a tmpfs of 256 KiB
// mounted in a child process of its own mount namespace. Each test runs twice: as the process
// is (CI runs as root, which may mount), and having given up the right to mount, where only a
// user namespace makes the mount possible, as on a machine that refuses mounts.
class PersistOnAFullDisk : public PersistStageTest,
                           public ::testing::WithParamInterface<PrivateMounts::Privilege> {
protected:
    // Runs `body` with the knowledge root on the small disk; its failures are the test's.
    void onSmallDisk(const std::function<void()>& body) {
        // The mount point is created by the parent, before the child starts, so that it can be
        // looked at again after the child has ended.
        fs::create_directories(disk);
        const auto outcome = PrivateMounts::run(
            [&] {
                PrivateMounts::mountSmallDisk(disk.string(), 256 * 1024);
                // Changes the fixture's root in the child only. stage() reads root when it is
                // called, so the body files onto the small disk without further changes.
                root = disk / "Notes";
                fs::create_directories(root);
                body();
                // Failures recorded in the child do not reach the parent's test result. The status
                // carries them over, and the parent shows the child's output when it is not 0.
                return ::testing::Test::HasFailure() ? 1 : 0;
            },
            GetParam());
        // Both macros below return from this function, so it has to return void and the checks
        // after them are not reached when nothing ran.
        if (!outcome.ran) {
            if (PrivateMounts::maySkip()) GTEST_SKIP() << "no private small disk here: " << outcome.refusal;
            FAIL() << "no private small disk: " << outcome.refusal;
        }
        EXPECT_EQ(outcome.status, 0) << outcome.output;
        if (GetParam() == PrivateMounts::Privilege::dropped) {
            EXPECT_TRUE(outcome.userNamespace) << "without the right to mount only a user namespace can mount";
        }
        // Seen from the parent the folder must be empty. Files here would mean that the child
        // wrote to the real disk instead of the mounted one.
        EXPECT_TRUE(fs::is_empty(disk)) << "the small disk is the child's alone";
    }

    // Every entry under the root, hidden ones included.
    std::vector<fs::path> entries() const {
        // The order of directory iteration is unspecified, so the list is sorted to make it
        // comparable.
        std::vector<fs::path> found;
        for (const auto& entry : fs::recursive_directory_iterator(root)) found.push_back(entry.path());
        std::sort(found.begin(), found.end());
        return found;
    }

    fs::path disk = dir / "disk";
};

// The names chosen here become part of the test names, where googletest allows only letters,
// digits and underscores.
INSTANTIATE_TEST_SUITE_P(Privilege, PersistOnAFullDisk,
                         ::testing::Values(PrivateMounts::Privilege::asGiven,
                                           PrivateMounts::Privilege::dropped),
                         [](const auto& info) {
                             return info.param == PrivateMounts::Privilege::asGiven ? "AsGiven"
                                                                                            : "WithoutTheRightToMount";
                         });

TEST_P(PersistOnAFullDisk, NothingOfAFilingThatRunsOutOfSpaceIsLeftAndItSaysSo) {
    onSmallDisk([&] {
        struct Case {
            const char* name;
            std::size_t transcriptBytes;
            std::size_t audioBytes;
            std::optional<std::string> summary;
        };
        // One oversized file per case: 1 << 20 is 1048576 bytes, four times the disk's 262144.
        // Each case makes a different file fail, so cleaning up is tested for the note, the
        // summary and the audio in turn.
        const std::vector<Case> cases{
            {"the audio does not fit", 0, 1 << 20, std::nullopt},
            {"the note does not fit", 1 << 20, 5, std::nullopt},
            {"the summary does not fit", 0, 5, std::string(1 << 20, 's')},
        };
        for (const auto& c : cases) {
            SCOPED_TRACE(c.name);
            FileIO::write(scratch / "2025-03-04-0905-zoom.md", summarisedNote + std::string(c.transcriptBytes, 'x'));
            FileIO::write(scratch / "audio-archive.m4a", std::string(c.audioBytes, 'a'));
            // The context is shared by all cases, so a summary from an earlier one must not stay
            // set.
            context.summaryURL.reset();
            if (c.summary) {
                FileIO::write(scratch / "summary.md", *c.summary);
                context.summaryURL = Url::fileURL(scratch / "summary.md");
            }
            route("Clients/Acme/");
            context.finalPaths = {Url::fileURL(dir / "earlier")};
            try {
                stage().run(context, {});
                ADD_FAILURE() << "filed";
            } catch (const PersistError& error) {
                EXPECT_EQ(error.kind(), PersistError::Kind::notEnoughSpace);
                // The whole message is compared. It names the destination folder with its slash at
                // the end, not a single file.
                EXPECT_EQ(std::string(error.what()), "There is not enough space in " + (root / "Clients/Acme/").string() +
                                                         " to file the recording; nothing was filed.");
            }
            EXPECT_EQ(entries(), std::vector<fs::path>{}) << "no note, no part of a file, no folder made for them";
            EXPECT_EQ(finalPaths(), std::vector<fs::path>{dir / "earlier"});
        }

        // With the space there, the same recording files in full.
        FileIO::write(scratch / "2025-03-04-0905-zoom.md", summarisedNote);
        // Uses the same disk after three failed filings, so it also shows that they gave back the
        // space they had used.
        FileIO::write(scratch / "audio-archive.m4a", "AUDIO");
        context.summaryURL.reset();
        stage().run(context, {});
        // The audio sorts before the note because '4' comes before 'd'.
        EXPECT_EQ(entries(), (std::vector<fs::path>{root / "Clients", root / "Clients" / "Acme",
                                                    root / "Clients" / "Acme" / "2025-03-04-0905-zoom.m4a",
                                                    root / "Clients" / "Acme" / "2025-03-04-0905-zoom.md"}));
    });
}

// Filing the same recording again onto a full disk keeps its earlier files whole.
TEST_P(PersistOnAFullDisk, ARefilingThatRunsOutOfSpaceKeepsTheEarlierFiles) {
    onSmallDisk([&] {
        route("Clients/");
        stage().run(context, {});
        const auto filed = entries();
        const std::string note = FileIO::read(root / "Clients" / "2025-03-04-0905-zoom.md");
        // The note would still fit, but the new audio cannot. Replacing the note first and failing
        // on the audio would leave a new note beside old audio.
        FileIO::write(scratch / "audio-archive.m4a", std::string(1 << 20, 'a'));
        EXPECT_THROW(stage().run(context, {}), PersistError);
        // The same list as before, hidden entries included, so no staged copy of the failed run
        // remains either.
        EXPECT_EQ(entries(), filed);
        EXPECT_EQ(FileIO::read(root / "Clients" / "2025-03-04-0905-zoom.md"), note);
        EXPECT_EQ(FileIO::read(root / "Clients" / "2025-03-04-0905-zoom.m4a"), "AUDIO");
    });
}

TEST_F(PersistStageTest, AnAudioAlreadyInPlaceIsNotDestroyed) {
    stage().run(context, {});
    const fs::path filedAudio = root / "mirelo" / "2025-03-04-0905-zoom.m4a";
    // Source and target are now the same file. A copy that emptied its target before reading would
    // lose the only audio there is.
    context.archivedAudioURL = Url::fileURL(filedAudio);
    stage().run(context, {});
    EXPECT_EQ(FileIO::read(filedAudio), "AUDIO");
}

TEST_F(PersistStageTest, ADestinationFolderThatCannotBeMadeIsAnError) {
    FileIO::write(root / "Blocked", "a file");
    route("Blocked/Sub/");
    // A file stands where a folder is needed. The file system's own exception comes through, and
    // the filing does not move to the fallback folder.
    EXPECT_THROW(stage().run(context, {}), fs::filesystem_error);
}

// Recordings filed at the same moment under one name each get a number of their own: none
// replaces another's note or audio, whichever finishes first.
TEST_F(PersistStageTest, RecordingsFiledAtOnceUnderOneNameEachKeepTheirOwnFiles) {
    constexpr int recordings = 8;
    for (int round = 0; round < 5; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        fs::remove_all(root);
        fs::create_directories(root);
        std::vector<PipelineContext> contexts;
        for (int i = 0; i < recordings; ++i) {
            // Each filing has its own context, id and source files and shares only destination and
            // names, so they compete for the same name.
            PipelineContext filing = context;
            filing.recording.id = Uuid::random();
            const fs::path own = scratch / std::to_string(i);
            fs::create_directories(own);
            FileIO::write(own / "2025-03-04-0905-zoom.md", summarisedNote + "\n" + std::to_string(i));
            FileIO::write(own / "audio-archive.m4a", "AUDIO " + std::to_string(i));
            filing.transcriptURL = Url::fileURL(own / "2025-03-04-0905-zoom.md");
            filing.archivedAudioURL = Url::fileURL(own / "audio-archive.m4a");
            filing.routing = RoutingDecision{"Clients/", std::nullopt, 1.0, std::nullopt};
            contexts.push_back(filing);
        }
        std::vector<std::thread> threads;
        // The threads hold references into the vector, so nothing may be added to it after this
        // point. It is filled completely before the first thread starts.
        for (auto& filing : contexts) threads.emplace_back([&] { stage().run(filing, {}); });
        for (auto& thread : threads) thread.join();
        std::set<fs::path> notes;
        for (int i = 0; i < recordings; ++i) {
            ASSERT_EQ(contexts[i].finalPaths.size(), 2u);
            const fs::path note = contexts[i].finalPaths[0].path();
            // insert reports false for a path already in the set, so two recordings that ended
            // with the same note are caught here.
            EXPECT_TRUE(notes.insert(note).second) << note;
            const std::string text = FileIO::read(note);
            EXPECT_NE(text.find("recording_id: " + contexts[i].recording.id.string()), std::string::npos) << text;
            EXPECT_TRUE(text.ends_with("\n" + std::to_string(i) + "\n") || text.ends_with("\n" + std::to_string(i)))
                << text;
            // Audio and note must come from the same recording; unique names alone would not show
            // a swapped pair.
            EXPECT_EQ(FileIO::read(contexts[i].finalPaths[1].path()), "AUDIO " + std::to_string(i));
        }
    }
}

// A knowledge folder that refuses the filing (a read-only file system, the way root meets it) is
// reported with the names the user knows: the note's, the summary's or the audio copy's, never
// the hidden name a file is staged under. Over destinations, titles, and what is filed.
TEST_F(PersistStageTest, ARefusedFilingNamesTheFileTheUserWillSee) {
    // One random filing: where it goes, what it is called, and which of the three files it has.
    struct Shape {
        std::string destination;
        std::optional<std::string> title;
        bool note;
        bool summary;
        bool copyAudio;
    };
    // The fixed seed gives the same shapes in every run, so a failure can be repeated.
    std::mt19937 random(7733);
    const std::vector<std::string> destinations = {"Inbox/", "Clients/", "Clients/Acme/", "Caf\u00e9 notes/", "a b/c/"};
    const std::vector<std::optional<std::string>> titles = {std::nullopt, "Weekly Sync", "R\u00e9union d\u2019\u00e9quipe",
                                                            "100% done: Q3", "\U0001F3A4 standup"};
    std::vector<Shape> shapes;
    for (int i = 0; i < 24; ++i) {
        Shape shape{destinations[random() % destinations.size()], titles[random() % titles.size()], random() % 4 != 0,
                    random() % 3 == 0, random() % 2 == 0};
        // Without this a shape could have nothing to file; then nothing would be refused and there
        // would be no error text to check.
        if (!shape.note && !shape.summary) shape.copyAudio = true;
        shapes.push_back(shape);
    }
    const fs::path notes = dir / "ReadOnlyNotes";
    // The folders must exist before the mount turns read-only. Otherwise making the folder would
    // fail first, and the error would not be about a file.
    for (const Shape& shape : shapes) fs::create_directories(notes / shape.destination);
    const auto outcome = PrivateMounts::run([&] {
        const char* at = notes.c_str();
        // Two steps are needed because Linux ignores the read-only flag on a first bind mount.
        // Binding the folder to itself makes it a mount of its own, and the remount then makes
        // only that mount read-only.
        if (::mount(at, at, nullptr, MS_BIND, nullptr) != 0 ||
            ::mount(nullptr, at, nullptr, MS_BIND | MS_REMOUNT | MS_RDONLY, nullptr) != 0) {
            std::fprintf(stderr, "cannot mount %s read-only\n", at);
            return 2;
        }
        for (const Shape& shape : shapes) {
            PipelineContext filing = context;
            if (!shape.note) filing.transcriptURL.reset();
            if (shape.summary) {
                FileIO::write(scratch / "summary.md", "Short.");
                filing.summaryURL = Url::fileURL(scratch / "summary.md");
            }
            if (shape.title) filing.userInfo["summaryTitle"] = *shape.title;
            filing.routing = RoutingDecision{shape.destination, std::nullopt, 1.0, std::nullopt};
            std::string said;
            try {
                PersistStage(notes, "gemma4:12b", shape.copyAudio, std::nullopt, {}, [] {
                    return *Iso8601::parse("2025-03-04T10:00:00Z");
                }).run(filing, {});
                // A filing that succeeds by mistake still prints a line, which then fails the
                // checks on the error text in the parent.
                said = "filed";
            } catch (const std::exception& error) {
                said = error.what();
            }
            const std::string slug = shape.title ? filing.recording.slug(*shape.title) : "2025-03-04-0905-zoom";
            // The file expected in the error is the first one the shape has, in the order note,
            // summary, audio. With no note and no summary it is the audio, which the rule above
            // guarantees.
            const std::string first = shape.note ? slug + ".md" : shape.summary ? "summary.md" : slug + ".m4a";
            // One line for each shape: the path, the file name and the error text. The text comes
            // last, so it may contain a bar itself; the destinations and titles used here have
            // none.
            std::printf("%s|%s|%s\n", (notes / shape.destination / first).c_str(), first.c_str(), said.c_str());
        }
        return 0;
    });
    if (!outcome.ran && PrivateMounts::maySkip()) GTEST_SKIP() << "no private read-only mount here: " << outcome.refusal;
    ASSERT_TRUE(outcome.ran) << outcome.refusal;
    ASSERT_EQ(outcome.status, 0) << outcome.output;
    std::size_t reports = 0;
    std::istringstream lines(outcome.output);
    for (std::string line; std::getline(lines, line);) {
        const auto bar = line.find('|');
        const auto second = line.find('|', bar + 1);
        // Skips lines that are not reports. When there is no first bar, bar + 1 wraps to 0 and the
        // second search finds nothing either.
        if (bar == std::string::npos || second == std::string::npos) continue;
        ++reports;
        const std::string path = line.substr(0, bar);
        const std::string said = line.substr(second + 1);
        SCOPED_TRACE(path);
        // Neither the staged name nor the temporary file used to write it may show in the message.
        EXPECT_EQ(said.find(".filing-"), std::string::npos) << said;
        EXPECT_EQ(said.find(".tmp-"), std::string::npos) << said;
        EXPECT_NE(said.find(path), std::string::npos) << "names the file as the user will see it: " << said;
        EXPECT_NE(said.find("Read-only file system"), std::string::npos) << said;
    }
    // Guards the loop above: if reports were lost or split, it would check fewer shapes and still
    // pass.
    EXPECT_EQ(reports, shapes.size()) << outcome.output;
    for (const auto& entry : fs::recursive_directory_iterator(notes))
        EXPECT_TRUE(entry.is_directory()) << "nothing filed: " << entry.path();
}

// The hidden copies a filing killed half way leaves beside its places (here: the note staged,
// the audio being copied from a source that never ends) are removed before the next filing
// into that folder, once they date from before this process; a staged file of this process
// (a filing still going on) and every other file stay.
TEST_F(PersistStageTest, AFilingCutShortLeavesNothingForTheNextOne) {
    route("Clients/Acme/");
    const fs::path folder = root / "Clients/Acme";
    const fs::path fifo = scratch / "endless.m4a";
    // A named pipe serves as the audio source. Reading from it waits as long as a writer has it
    // open, so the copy can be held half way for as long as the test needs.
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0) << std::strerror(errno);
    context.archivedAudioURL = Url::fileURL(fifo);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    // The child leaves through _exit, so it neither runs the fixture's destructors, which belong
    // to the parent, nor goes on with the remaining tests.
    if (child == 0) {
        try {
            stage().run(context, {});
        } catch (...) {
        }
        ::_exit(0);
    }
    const int writer = ::open(fifo.c_str(), O_WRONLY);  // waits for the copy to open its source
    ASSERT_GE(writer, 0);
    // Five bytes make the partial copy non-empty, and the open writer keeps the child from seeing
    // the end of the file.
    ASSERT_EQ(::write(writer, "AUDIO", 5), 5);
    std::vector<fs::path> left;
    // Waits until two files have content, at most 20000 rounds of a millisecond, about 20 seconds.
    // Empty files are left out, since the audio copy may exist before its first bytes arrive.
    for (int wait = 0; wait < 20000 && left.size() < 2; ++wait) {
        left.clear();
        for (const auto& entry : fs::directory_iterator(folder))
            if (fs::file_size(entry.path()) > 0) left.push_back(entry.path());
        if (left.size() < 2) ::usleep(1000);
    }
    ::kill(child, SIGKILL);
    ::waitpid(child, nullptr, 0);
    ::close(writer);
    ASSERT_EQ(left.size(), 2u) << "the staged note and the audio copied so far";
    for (const fs::path& file : left) EXPECT_TRUE(PersistStage::isStagedName(file.filename().string())) << file;

    // What the killed filing left dates from an earlier run of the program.
    const auto earlier = fs::file_time_type::clock::now() - std::chrono::hours(1);
    // The killed child started after this process, so its files are too new to count as left over.
    // Setting them back an hour makes them older than this process.
    for (const fs::path& file : left) fs::last_write_time(file, earlier);
    // The first name is a true staged name and is kept only because its time is recent. The others
    // are not staged names: no suffix, no leading dot, lower-case digits, or an ordinary file.
    const std::vector<std::string> kept = {".2025-03-04-0905-zoom.md.filing-0123ABCD",  // this process's
                                           ".obsidian", "draft.filing-0123ABCD", ".x.filing-0123abcd", "keep.md"};
    for (const std::string& name : kept) FileIO::write(folder / name, "kept");
    // Three of the others are made old as well, so it is their names and not their age that must
    // protect them.
    for (const char* name : {".x.filing-0123abcd", "draft.filing-0123ABCD", "keep.md"})
        fs::last_write_time(folder / name, earlier);
    fs::create_directories(folder / "sub");
    FileIO::write(folder / "sub" / ".a.md.filing-0123ABCD", "a subfolder is not filed into");
    fs::last_write_time(folder / "sub" / ".a.md.filing-0123ABCD", earlier);
    // A link with a staged name. Its target does not exist in this test, so the check below asks
    // for the link itself; exists() would follow it and say no.
    fs::create_symlink(dir / "elsewhere", folder / ".b.md.filing-0123ABCD");

    context.archivedAudioURL = Url::fileURL(scratch / "audio-archive.m4a");
    context.recording.id = Uuid::random();
    stage().run(context, {});
    for (const fs::path& file : left) EXPECT_FALSE(fs::exists(file)) << file;
    for (const std::string& name : kept) EXPECT_TRUE(fs::exists(folder / name)) << name;
    EXPECT_TRUE(fs::exists(folder / "sub" / ".a.md.filing-0123ABCD"));
    EXPECT_TRUE(fs::is_symlink(folder / ".b.md.filing-0123ABCD"));
    EXPECT_TRUE(fs::exists(folder / "2025-03-04-0905-zoom.md"));
    // Exactly two removals are logged, one for each file the killed filing left, so nothing else
    // was removed with a message.
    EXPECT_EQ(std::count_if(logs.begin(), logs.end(),
                            [](const std::string& line) { return line.find("persist: removed .") == 0; }),
              2);
}

// The names a filing stages, and only those: "." + a file name + ".filing-" + eight upper-case
// hexadecimal digits, also as the temporary file of such a name being written.
TEST(PersistStageStaging, KnowsTheNamesAFilingStages) {
    std::mt19937 random(126);
    const std::string letters = "abcXYZ019 .-_";
    for (int round = 0; round < 500; ++round) {
        std::string name;
        // One to twelve characters, including spaces, dots and hyphens, since a staged name may
        // contain any file name.
        for (int i = 1 + static_cast<int>(random() % 12); i > 0; --i) name += letters[random() % letters.size()];
        // The first eight characters of a UUID are hexadecimal digits, which is the form the
        // suffix needs.
        const std::string staged = "." + name + ".filing-" + Uuid::random().string().substr(0, 8);
        SCOPED_TRACE(staged);
        EXPECT_TRUE(PersistStage::isStagedName(staged));
        EXPECT_TRUE(PersistStage::isStagedName("." + staged + ".tmp-a1B2c3"));
        // When the name itself starts with a dot, taking off the first character leaves another
        // valid staged name: "..a.filing-" and its digits becomes ".a.filing-" and the same
        // digits.
        if (name.front() != '.') {
            EXPECT_FALSE(PersistStage::isStagedName(staged.substr(1)));  // not hidden
        }
        EXPECT_FALSE(PersistStage::isStagedName(staged.substr(0, staged.size() - 1)));  // seven digits
        EXPECT_FALSE(PersistStage::isStagedName(staged + "0"));
        std::string lower = staged;
        std::transform(lower.end() - 8, lower.end(), lower.end() - 8, [](unsigned char c) { return std::tolower(c); });
        // If all eight digits are decimal, lower case changes nothing and the name is still valid,
        // so the check applies only when a letter was changed.
        if (lower != staged) {
            EXPECT_FALSE(PersistStage::isStagedName(lower));
        }
    }
    // The part between the dot and the suffix must not be empty, so a bare suffix does not count.
    EXPECT_FALSE(PersistStage::isStagedName(".filing-0123ABCD"));
    EXPECT_FALSE(PersistStage::isStagedName(".tmp-a1B2c3"));
    EXPECT_FALSE(PersistStage::isStagedName(""));
}

TEST(PersistStageFrontmatter, SetsAKey) {
    struct Case {
        std::string text;
        std::string expected;
    };
    // An existing key is replaced where it stands, and a missing one is added at the end of the
    // block. Both ways leave one blank line before the body and one line feed at the end. Text
    // without front matter comes back unchanged.
    const Case cases[] = {
        {"---\na: 1\naudio_file: old\n---\n\n\nBody\n\n", "---\na: 1\naudio_file: new\n---\n\nBody\n"},
        {"---\na: 1\n---\nBody", "---\na: 1\naudio_file: new\n---\n\nBody\n"},
        {"No front matter", "No front matter"},
    };
    for (const auto& c : cases) EXPECT_EQ(PersistStage::setFrontmatterKey(c.text, "audio_file", "new"), c.expected);
}

TEST(PersistStageSameFile, ByIdentityOrByPathIgnoringCase) {
    mirelo::testing::TempDir dir;
    FileIO::write(dir / "a.md", "a");
    FileIO::write(dir / "b.md", "b");
    // Needs a file system that tells letter case apart; otherwise this would write into b.md, and
    // the check that the two differ would fail.
    FileIO::write(dir / "B.MD", "B");
    fs::create_symlink(dir / "a.md", dir / "link.md");
    EXPECT_TRUE(PersistStage::sameFile(dir / "a.md", dir / "link.md"));
    EXPECT_TRUE(PersistStage::sameFile(dir / "a.md", dir / "./a.md"));
    EXPECT_FALSE(PersistStage::sameFile(dir / "a.md", dir / "b.md"));
    // Two files that exist are told apart by identity, whatever their names.
    EXPECT_FALSE(PersistStage::sameFile(dir / "b.md", dir / "B.MD"));
    // Without both files the paths decide, ignoring letter case.
    EXPECT_TRUE(PersistStage::sameFile(dir / "x/Note.md", dir / "X/note.MD"));
    EXPECT_FALSE(PersistStage::sameFile(dir / "x/Note.md", dir / "y/Note.md"));
}

TEST(PersistStageDestination, ChecksItsForm) {
    EXPECT_EQ(PersistStage::unsafeDestinationReason("Clients/Acme/"), std::nullopt);
    EXPECT_EQ(PersistStage::unsafeDestinationReason("Clients/Acme"), std::nullopt);
    // Two dots are refused only as a whole component; inside a name they are allowed.
    EXPECT_EQ(PersistStage::unsafeDestinationReason("a..b/"), std::nullopt);
    EXPECT_EQ(PersistStage::unsafeDestinationReason(""), "is empty");
    EXPECT_EQ(PersistStage::unsafeDestinationReason("/abs/"), "is not a relative path");
    EXPECT_EQ(PersistStage::unsafeDestinationReason("a//b"), "has an empty path component");
    EXPECT_EQ(PersistStage::unsafeDestinationReason("a/../b"), "has a \"..\" path component");
    EXPECT_EQ(PersistStage::unsafeDestinationReason("./"), "has a \".\" path component");
}

TEST(PersistStageConfig, BuildsFromTheSettings) {
    AppConfig config;
    config.destinations.knowledgeRoot = "/srv/notes";
    // The blanks around the path are there to be trimmed: vaultMirror() is expected to return
    // /srv/vault.
    config.destinations.vaultMirror = "  /srv/vault ";
    config.ollama.model = "llama3:8b";
    const PersistStage stage(config, false);
    EXPECT_EQ(stage.id(), StageID::persist);
    EXPECT_EQ(stage.knowledgeRoot(), "/srv/notes");
    EXPECT_EQ(stage.vaultMirror(), fs::path("/srv/vault"));
    EXPECT_EQ(stage.stampModel(), "llama3:8b");
    EXPECT_FALSE(stage.copyAudio());
}

}  // namespace

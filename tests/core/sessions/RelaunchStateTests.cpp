/*
 * Checks the two small files that let a recording be picked up after a relaunch: a marker for the
 * recording in progress and a list of held audio pieces. Each test works through a RelaunchState
 * on its own temporary folder, writing by its methods or straight to disk, then reading back both
 * the loaded values and the raw bytes. The early tests fix the file format, the age limit and the
 * tolerance for older or odd keys. The later ones damage the files and check that the original
 * bytes are copied aside before a write or removal, and that the log and the callback say so.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "core/config/CorruptCopy.h"
#include "core/sessions/RelaunchState.h"
#include "platform/foundation/FileIO.h"
#include "platform/foundation/Iso8601.h"
#include "support/FileDamage.h"
#include "support/FileSpoilers.h"
#include "support/TempDir.h"

using namespace mirelo;
using platform::foundation::Date;
using platform::foundation::FileIO;
using platform::foundation::Iso8601;
using platform::foundation::Json;
using Marker = RelaunchState::Marker;
using Fragment = RelaunchState::Fragment;

namespace {

// Dereferences the parse result unchecked, so it is meant for valid literals only.
Date relaunchStateAt(const char* text) { return *Iso8601::parse(text); }

// The folder has to be declared before the state, because members are initialised in order of
// declaration and the state takes its path from the folder.
class RelaunchStateTest : public ::testing::Test {
protected:
    mirelo::testing::TempDir dir;
    RelaunchState state{dir.path()};
    // Both times are whole seconds. The file drops fractions, so a marker with a fraction would
    // not compare equal after being written and loaded.
    const Marker marker{relaunchStateAt("2025-05-06T14:03:27Z"), "Weekly sync", true, relaunchStateAt("2025-05-06T14:03:27Z")};
};

TEST_F(RelaunchStateTest, MarkerFileHasSortedKeysEscapedSlashesAndWholeSeconds) {
    // Fractions are cut off, not rounded: 27.640 is stored as 27 and 00.5 as 00. The marker read
    // back therefore differs from the one written.
    const Marker written{relaunchStateAt("2025-05-06T14:03:27.640Z"), "Design / review", false, relaunchStateAt("2025-05-06T14:10:00.5Z")};
    state.writeMarker(written);
    const std::string text = FileIO::read(state.markerURL());
    EXPECT_EQ(text, "{\n"
                    "  \"heartbeatAt\": \"2025-05-06T14:10:00Z\",\n"
                    "  \"isCall\": false,\n"
                    "  \"startedAt\": \"2025-05-06T14:03:27Z\",\n"
                    "  \"title\": \"Design \\/ review\"\n"
                    "}");
    EXPECT_EQ(state.loadMarker(),
              (Marker{relaunchStateAt("2025-05-06T14:03:27Z"), "Design / review", false, relaunchStateAt("2025-05-06T14:10:00Z")}));
}

TEST_F(RelaunchStateTest, ResumableMarkerTrustsSixHundredSecondsAndDeletesOlder) {
    // The age is counted from the last heartbeat, not from the start of the recording. Exactly 600
    // seconds is still trusted and 600.5 is not. An age of -30, a heartbeat later than the time
    // asked about, is trusted too.
    struct Case {
        double age;
        bool trusted;
    };
    for (const Case c : {Case{600, true}, Case{0, true}, Case{-30, true}, Case{600.5, false}, Case{3600, false}}) {
        // Written anew for each case, since asking about a marker that is too old deletes its
        // file.
        state.writeMarker(marker);
        EXPECT_EQ(state.resumableMarker(marker.heartbeatAt.adding(c.age)).has_value(), c.trusted) << c.age;
        EXPECT_EQ(std::filesystem::exists(state.markerURL()), c.trusted) << c.age;
    }
}

TEST_F(RelaunchStateTest, UndecodableMarkerIsKeptAndNotTrusted) {
    EXPECT_FALSE(state.resumableMarker(marker.heartbeatAt));
    EXPECT_FALSE(std::filesystem::exists(state.markerURL())) << "nothing is created";

    // Without heartbeatAt the marker does not decode, so it is not resumable. It is also not
    // deleted as too old, even when asked about a million seconds later; the file must stay byte
    // for byte until it is cleared.
    const std::string noHeartbeat = R"({"startedAt": "2025-05-06T14:03:27Z", "title": "x", "isCall": true})";
    FileIO::write(state.markerURL(), noHeartbeat);
    EXPECT_FALSE(state.resumableMarker(marker.heartbeatAt.adding(1e6)));
    // This state has written no marker of its own, so it has nothing to put back. A later test
    // covers the other case, where the heartbeat restores a marker that the same state wrote.
    state.heartbeat(marker.heartbeatAt);  // does not repair it
    EXPECT_EQ(FileIO::read(state.markerURL()), noHeartbeat);
    state.clearMarker();
    EXPECT_FALSE(std::filesystem::exists(state.markerURL()));
}

TEST_F(RelaunchStateTest, HeartbeatMovesOnlyAnExistingMarker) {
    state.heartbeat(relaunchStateAt("2025-05-06T15:00:00Z"));
    EXPECT_FALSE(std::filesystem::exists(state.markerURL()));
    state.writeMarker(marker);
    // The heartbeat time is cut to whole seconds like the others, so 15:00:00.9 is read back as
    // 15:00:00. The start, the title and the call flag must come through unchanged.
    state.heartbeat(relaunchStateAt("2025-05-06T15:00:00.9Z"));
    Marker moved = marker;
    moved.heartbeatAt = relaunchStateAt("2025-05-06T15:00:00Z");
    EXPECT_EQ(state.loadMarker(), moved);
}

TEST_F(RelaunchStateTest, WritingIntoAMissingFolderFailsSilently) {
    const RelaunchState missing(dir / "absent");
    // Neither call may throw or create the folder; the later load simply finds no marker.
    missing.writeMarker(marker);
    missing.saveFragments({Fragment{marker.startedAt, "/tmp/a.caf"}});
    EXPECT_FALSE(std::filesystem::exists(dir / "absent"));
    EXPECT_FALSE(missing.loadMarker());
}

TEST_F(RelaunchStateTest, FragmentsAreFilteredByTheirMicrophoneFile) {
    for (const char* name : {"a.caf", "c.caf"}) FileIO::write(dir / name, "caf");
    // Only the microphone files of a and c exist. The system file named here was never created,
    // and the piece still comes back whole, because the filter looks at the microphone file alone.
    const Fragment a{relaunchStateAt("2025-05-06T14:00:00Z"), (dir / "a.caf").string(), (dir / "a-system.caf").string(), 0.25};
    const Fragment b{relaunchStateAt("2025-05-06T14:10:00Z"), (dir / "b.caf").string()};
    const Fragment c{relaunchStateAt("2025-05-06T14:20:00Z"), (dir / "c.caf").string()};
    state.saveFragments({a, b, c});
    EXPECT_EQ(state.loadFragments(), (std::vector<Fragment>{a, c}));
    // The filter works on what is returned, not on what is stored: b is missing from the loaded
    // list but still has its entry on disk.
    const Json stored = Json::parse(FileIO::read(state.fragmentsURL()));
    ASSERT_EQ(stored.size(), 3u) << "the file is not rewritten";
    EXPECT_EQ(stored[1], Json::parse(R"({"micAudioPath": ")" + b.micAudioPath + R"(", "startedAt": "2025-05-06T14:10:00Z"})"))
        << "no system-audio keys without system audio";
    EXPECT_NE(FileIO::read(state.fragmentsURL()).find("\\/a.caf"), std::string::npos);
    EXPECT_EQ(stored[0]["systemAudioStartOffset"], 0.25);

    // An empty list removes the file instead of storing an empty array.
    state.saveFragments({});
    EXPECT_FALSE(std::filesystem::exists(state.fragmentsURL()));
    EXPECT_TRUE(state.loadFragments().empty());
}

// A piece keeps what its own history row said, and a marker how its recording began; files
// written before those keys existed, or with a key of the wrong type, still load.
TEST_F(RelaunchStateTest, APieceKeepsItsRowAndAMarkerItsTrigger) {
    FileIO::write(dir / "a.caf", "caf");
    Fragment named{relaunchStateAt("2025-05-06T14:00:00Z"), (dir / "a.caf").string(), (dir / "system.caf").string(), 0.5};
    named.title = "Zoom call";
    named.activeApp = "Zoom";
    named.isCall = true;
    state.saveFragments({named});
    EXPECT_EQ(state.loadFragments(), std::vector<Fragment>{named});
    const Json stored = Json::parse(FileIO::read(state.fragmentsURL()));
    EXPECT_EQ(stored[0]["title"], "Zoom call");
    EXPECT_EQ(stored[0]["activeApp"], "Zoom");
    EXPECT_EQ(stored[0]["isCall"], true);

    const std::string a = (dir / "a.caf").string();
    // The first round leaves the three keys out, the second gives each a value of the wrong type.
    // Both must load as a piece with these members at their defaults, without the whole list being
    // rejected.
    for (const std::string& keys : {std::string(), std::string(R"(, "title": 3, "activeApp": null, "isCall": "yes")")}) {
        FileIO::write(state.fragmentsURL(),
                      R"([{"micAudioPath": ")" + a + R"(", "startedAt": "2025-05-06T14:00:00Z")" + keys + "}]");
        EXPECT_EQ(state.loadFragments(), (std::vector<Fragment>{Fragment{relaunchStateAt("2025-05-06T14:00:00Z"), a}}))
            << keys;
    }

    Marker byMicrophone = marker;
    byMicrophone.startedByMicActivity = true;
    state.writeMarker(byMicrophone);
    EXPECT_EQ(state.loadMarker(), byMicrophone);
    // Writing the plain marker over the other one shows that the key disappears again and does not
    // linger from the earlier write.
    state.writeMarker(marker);
    EXPECT_EQ(FileIO::read(state.markerURL()).find("startedByMicActivity"), std::string::npos) << "written only when true";
    EXPECT_EQ(state.loadMarker(), marker);
}

// Whatever a piece's row said comes back as it was written: titles and app names of any
// characters, with or without a system track and an offset, held or being filed as a
// recording. Fixed seeds; a failure names its seed and piece.
TEST_F(RelaunchStateTest, EveryPieceComesBackAsItWasHeld) {
    // The empty text is among the words on purpose: a title set to nothing must come back as set,
    // distinct from a piece that has no title at all.
    const std::vector<std::string> words{"Zoom call", "Design / review", "\"quoted\"", "back\\slash", "Ünïcode 会议",
                                         "", "line\nbreak", "Google Meet (Chrome)"};
    for (unsigned seed = 1; seed <= 40; ++seed) {
        std::mt19937 random(seed);
        // Gives a number from 0 to n - 1. The plain remainder is used on the engine's output,
        // whose sequence the standard fixes, so a seed gives the same picks with any standard
        // library; the library's distributions do not promise that.
        const auto pick = [&](int n) { return static_cast<int>(random() % static_cast<unsigned>(n)); };
        std::vector<Fragment> pieces;
        for (int i = 0, count = 1 + pick(4); i < count; ++i) {
            const auto mic = dir / ("piece-" + std::to_string(seed) + "-" + std::to_string(i) + ".caf");
            // The microphone file has to exist, or loading would filter the piece out and the
            // comparison would fail for the wrong reason.
            FileIO::write(mic, "caf");
            // Whole minutes are added, as a fraction of a second would not survive the file.
            Fragment piece{relaunchStateAt("2025-05-06T14:00:00Z").adding(60.0 * pick(600)), mic.string()};
            if (pick(2)) {
                piece.systemAudioPath = (dir / "system.caf").string();
                // Eighths of a second, from 0 to 249.875, are exact in binary, so the offset can
                // be compared for equality after its trip through text.
                piece.systemAudioStartOffset = pick(2000) / 8.0;
            }
            if (pick(3)) piece.title = words[static_cast<std::size_t>(pick(static_cast<int>(words.size())))];
            if (pick(2)) piece.activeApp = words[static_cast<std::size_t>(pick(static_cast<int>(words.size())))];
            piece.isCall = pick(2) == 1;
            if (pick(3) == 0) piece.filedAs = "6F9619FF-8B86-D011-B42D-00C04FC964F" + std::to_string(pick(10));
            pieces.push_back(piece);
        }
        state.saveFragments(pieces);
        EXPECT_EQ(state.loadFragments(), pieces) << "seed " << seed << ": " << FileIO::read(state.fragmentsURL());
    }
}

TEST_F(RelaunchStateTest, AFragmentsFileThatDoesNotDecodeReadsAsNone) {
    FileIO::write(dir / "a.caf", "caf");
    const std::string a = (dir / "a.caf").string();
    // The cases are an object where a list belongs, a list whose second element lacks its
    // microphone path, a list of a number, and text that is no JSON. In the second case the first
    // element is sound, yet loadFragments gives nothing; readFragments is the call that still
    // hands over such elements.
    for (const std::string& text : {
             std::string(R"({"micAudioPath": ")") + a + R"(", "startedAt": "2025-05-06T14:00:00Z"})",
             std::string(R"([{"micAudioPath": ")") + a + R"(", "startedAt": "2025-05-06T14:00:00Z"},
                             {"startedAt": "2025-05-06T14:10:00Z"}])",
             std::string("[1]"), std::string("garbage")}) {
        FileIO::write(state.fragmentsURL(), text);
        EXPECT_TRUE(state.loadFragments().empty()) << text;
    }
}

// A file of the two damaged since it was written (every form of damage) is never written over
// or removed without a copy: the copy holds it byte for byte, the owner is told once, one line
// says whether the file was then replaced or removed, and what replaces it reads. The heartbeat
// of a marker this value wrote puts that marker back.
TEST_F(RelaunchStateTest, ADamagedFileIsKeptAsideBeforeItIsWrittenOverOrRemoved) {
    FileIO::write(dir / "a.caf", "caf");
    // Both pieces name the same microphone file, so one file on disk keeps them both from being
    // filtered out.
    const std::vector<Fragment> held{Fragment{marker.startedAt, (dir / "a.caf").string(), std::nullopt, std::nullopt,
                                              "Standup", "Zoom", true},
                                     Fragment{marker.startedAt.adding(60), (dir / "a.caf").string()}};
    std::vector<std::string> told;
    state.onKeptAside = [&](const std::filesystem::path& file, const std::filesystem::path& copy,
                            const std::string& reason) {
        // Name and reason are joined with a bar and split at the first bar further down, where the
        // reason is needed to build the expected log line.
        told.push_back(file.filename().string() + "|" + reason);
        EXPECT_EQ(copy.parent_path(), dir.path());
    };
    std::vector<std::string> lines;
    state.log = [&](std::string line) { lines.push_back(std::move(line)); };
    // Lists the copies now in the folder, recognised by the .corrupt- part of their names.
    const auto copies = [&] {
        std::set<std::filesystem::path> found;
        for (const auto& entry : std::filesystem::directory_iterator(dir.path()))
            if (entry.path().filename().string().find(".corrupt-") != std::string::npos) found.insert(entry.path());
        return found;
    };
    mirelo::testing::FileDamage damage(2291, mirelo::testing::FileSpoilers::relaunch);
    std::map<std::filesystem::path, std::filesystem::path> firstCopy;
    for (int round = 0; round < 40; ++round) {
        // Even rounds damage the marker and odd ones the list. The round modulo 4 then picks the
        // call: 0 heartbeat, 1 a new list, 2 clearing the marker, 3 an empty list. Forty rounds
        // give each call ten turns.
        const bool markerFile = round % 2 == 0;
        if (markerFile)
            state.writeMarker(marker);
        else
            state.saveFragments(held);
        const auto file = markerFile ? state.markerURL() : state.fragmentsURL();
        // The damage is made from the bytes just written, so each round starts from a sound file
        // and not from the remains of the last one.
        const auto form = damage.any(FileIO::read(file));
        SCOPED_TRACE(file.filename().string() + " " + form.describe());
        FileIO::write(file, form.bytes);
        if (markerFile) {
            EXPECT_TRUE(state.markerDamage());
        } else {
            EXPECT_TRUE(state.readFragments().damage);
        }
        // Emptied after the damage has been read, so that what is counted below comes from the one
        // call that follows.
        told.clear();
        lines.clear();
        // Taken before the call, to tell afterwards whether the copy was made now or was there
        // already with the same bytes.
        const auto before = copies();
        switch (round % 4) {
        case 0: state.heartbeat(marker.heartbeatAt.adding(30)); break;
        case 1: state.saveFragments({held[1]}); break;
        case 2: state.clearMarker(); break;
        default: state.saveFragments({}); break;
        }
        // One copy holds the damaged bytes: a new one, or the one that held the same bytes
        // already; the copies of a file stay few, and the first one stays.
        std::vector<std::filesystem::path> holding;
        for (const auto& copy : CorruptCopy::copiesOf(file))
            if (FileIO::read(copy) == form.bytes) holding.push_back(copy);
        ASSERT_EQ(holding.size(), 1u);
        const bool fresh = !before.count(holding[0]);
        EXPECT_LE(CorruptCopy::copiesOf(file).size(), static_cast<std::size_t>(CorruptCopy::copiesAtMost));
        // Remembers the first copy of each of the two files. It must still exist in later rounds,
        // even when other copies have been removed to stay within the limit.
        if (!firstCopy.count(file)) firstCopy[file] = holding[0];
        EXPECT_TRUE(std::filesystem::exists(firstCopy[file]));
        ASSERT_EQ(told.size(), 1u);
        EXPECT_EQ(told[0].substr(0, told[0].find('|')), file.filename().string());
        ASSERT_GE(lines.size(), 1u);
        // The reason is taken from what the callback received, so the log and the callback must
        // give the same one. Rounds 0 and 1 modulo 4 put a new file in place and expect
        // "replacing"; the other two expect "removing".
        EXPECT_EQ(lines[0], "relaunch: " + file.filename().string() + " could not be read in full (" +
                                told[0].substr(told[0].find('|') + 1) + "); " +
                                (fresh ? "kept the original as " : "the original is kept already as ") +
                                holding[0].filename().string() +
                                (round % 4 < 2 ? " before replacing it" : " before removing it"));
        for (std::size_t more = 1; more < lines.size(); ++more)  // only a copy given way to the bound
            EXPECT_EQ(lines[more].rfind("relaunch: removed " + file.filename().string() + ".corrupt-", 0), 0u)
                << lines[more];
        switch (round % 4) {
        // The file on disk was unreadable, so the title and start found here come from the marker
        // the state itself wrote, with the heartbeat moved on by 30 seconds.
        case 0: {
            Marker moved = marker;
            moved.heartbeatAt = marker.heartbeatAt.adding(30);
            EXPECT_EQ(state.loadMarker(), moved);
            break;
        }
        case 1: EXPECT_EQ(state.loadFragments(), (std::vector<Fragment>{held[1]})); break;
        default: EXPECT_FALSE(std::filesystem::exists(file)); break;
        }
    }
}

// A damaged file set aside is copied and taken away, and its line says so.
TEST_F(RelaunchStateTest, AFileSetAsideIsCopiedAndRemovedAndItsLineSaysSo) {
    std::vector<std::string> lines;
    state.log = [&](std::string line) { lines.push_back(std::move(line)); };
    for (const auto& file : {state.markerURL(), state.fragmentsURL()}) {
        lines.clear();
        // The text breaks off after the first key, so it decodes neither as a marker nor as a
        // list. The reason in the log line is the one passed in by the caller.
        FileIO::write(file, "{\"startedAt\": ");
        // Gives back the path of the copy, or nothing when there is no file, as the second call at
        // the end of the loop shows.
        const auto copy = state.setAside(file, "it is cut off", marker.startedAt);
        ASSERT_TRUE(copy) << file;
        EXPECT_EQ(FileIO::read(*copy), "{\"startedAt\": ");
        EXPECT_FALSE(std::filesystem::exists(file));
        ASSERT_EQ(lines.size(), 1u);
        EXPECT_EQ(lines[0], "relaunch: " + file.filename().string() + " could not be read in full (it is cut off); " +
                                "kept the original as " + copy->filename().string() + " before removing it");
        EXPECT_FALSE(state.setAside(file, "it is cut off", marker.startedAt));  // nothing left to set aside
    }
}

// fragments.json that does not decode as a whole says why, in words, and gives back the
// elements that still decode on their own.
TEST_F(RelaunchStateTest, ADamagedListSaysWhyAndKeepsWhatStillReads) {
    FileIO::write(dir / "a.caf", "caf");
    const std::string a = (dir / "a.caf").string();
    struct Case {
        std::string text;
        std::string damage;
        std::size_t kept;
    };
    // The cut-off text is 18 characters long, so the parser reports column 19, one past its end.
    // In the last case the second element lacks its microphone path: the damage names that member,
    // while the sound first element is still counted as kept.
    const std::vector<Case> cases{
        {"", "it is empty", 0},
        {"[{\"micAudioPath\": ", "it is not valid JSON (the text goes wrong at line 1, column 19)", 0},
        {R"({"pieces": []})", "it holds JSON, but not a list of held pieces", 0},
        {R"([{"micAudioPath": ")" + a + R"(", "startedAt": "2025-05-06T14:00:00Z"}, {"startedAt": "2025-05-06T14:10:00Z"}])",
         "member \"micAudioPath\" is missing", 1},
    };
    for (const auto& c : cases) {
        FileIO::write(state.fragmentsURL(), c.text);
        const auto held = state.readFragments();
        EXPECT_EQ(held.damage, c.damage) << c.text;
        EXPECT_EQ(held.fragments.size(), c.kept) << c.text;
    }
    // A file that does not exist is no damage, unlike one that exists and is empty.
    std::filesystem::remove(state.fragmentsURL());
    EXPECT_FALSE(state.readFragments().damage);
}

}  // namespace


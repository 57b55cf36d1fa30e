#include <gtest/gtest.h>

#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "core/sessions/RelaunchState.h"
#include "platform/foundation/FileIO.h"
#include "platform/foundation/Iso8601.h"
#include "support/TempDir.h"

using namespace mirelo;
using platform::foundation::Date;
using platform::foundation::FileIO;
using platform::foundation::Iso8601;
using platform::foundation::Json;
using Marker = RelaunchState::Marker;
using Fragment = RelaunchState::Fragment;

namespace {

Date relaunchStateAt(const char* text) { return *Iso8601::parse(text); }

class RelaunchStateTest : public ::testing::Test {
protected:
    mirelo::testing::TempDir dir;
    RelaunchState state{dir.path()};
    const Marker marker{relaunchStateAt("2025-05-06T14:03:27Z"), "Weekly sync", true, relaunchStateAt("2025-05-06T14:03:27Z")};
};

TEST_F(RelaunchStateTest, MarkerFileHasSortedKeysEscapedSlashesAndWholeSeconds) {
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
    struct Case {
        double age;
        bool trusted;
    };
    for (const Case c : {Case{600, true}, Case{0, true}, Case{-30, true}, Case{600.5, false}, Case{3600, false}}) {
        state.writeMarker(marker);
        EXPECT_EQ(state.resumableMarker(marker.heartbeatAt.adding(c.age)).has_value(), c.trusted) << c.age;
        EXPECT_EQ(std::filesystem::exists(state.markerURL()), c.trusted) << c.age;
    }
}

TEST_F(RelaunchStateTest, UndecodableMarkerIsKeptAndNotTrusted) {
    EXPECT_FALSE(state.resumableMarker(marker.heartbeatAt));
    EXPECT_FALSE(std::filesystem::exists(state.markerURL())) << "nothing is created";

    const std::string noHeartbeat = R"({"startedAt": "2025-05-06T14:03:27Z", "title": "x", "isCall": true})";
    FileIO::write(state.markerURL(), noHeartbeat);
    EXPECT_FALSE(state.resumableMarker(marker.heartbeatAt.adding(1e6)));
    state.heartbeat(marker.heartbeatAt);  // does not repair it
    EXPECT_EQ(FileIO::read(state.markerURL()), noHeartbeat);
    state.clearMarker();
    EXPECT_FALSE(std::filesystem::exists(state.markerURL()));
}

TEST_F(RelaunchStateTest, HeartbeatMovesOnlyAnExistingMarker) {
    state.heartbeat(relaunchStateAt("2025-05-06T15:00:00Z"));
    EXPECT_FALSE(std::filesystem::exists(state.markerURL()));
    state.writeMarker(marker);
    state.heartbeat(relaunchStateAt("2025-05-06T15:00:00.9Z"));
    Marker moved = marker;
    moved.heartbeatAt = relaunchStateAt("2025-05-06T15:00:00Z");
    EXPECT_EQ(state.loadMarker(), moved);
}

TEST_F(RelaunchStateTest, WritingIntoAMissingFolderFailsSilently) {
    const RelaunchState missing(dir / "absent");
    missing.writeMarker(marker);
    missing.saveFragments({Fragment{marker.startedAt, "/tmp/a.caf"}});
    EXPECT_FALSE(std::filesystem::exists(dir / "absent"));
    EXPECT_FALSE(missing.loadMarker());
}

TEST_F(RelaunchStateTest, FragmentsAreFilteredByTheirMicrophoneFile) {
    for (const char* name : {"a.caf", "c.caf"}) FileIO::write(dir / name, "caf");
    const Fragment a{relaunchStateAt("2025-05-06T14:00:00Z"), (dir / "a.caf").string(), (dir / "a-system.caf").string(), 0.25};
    const Fragment b{relaunchStateAt("2025-05-06T14:10:00Z"), (dir / "b.caf").string()};
    const Fragment c{relaunchStateAt("2025-05-06T14:20:00Z"), (dir / "c.caf").string()};
    state.saveFragments({a, b, c});
    EXPECT_EQ(state.loadFragments(), (std::vector<Fragment>{a, c}));
    const Json stored = Json::parse(FileIO::read(state.fragmentsURL()));
    ASSERT_EQ(stored.size(), 3u) << "the file is not rewritten";
    EXPECT_EQ(stored[1], Json::parse(R"({"micAudioPath": ")" + b.micAudioPath + R"(", "startedAt": "2025-05-06T14:10:00Z"})"))
        << "no system-audio keys without system audio";
    EXPECT_NE(FileIO::read(state.fragmentsURL()).find("\\/a.caf"), std::string::npos);
    EXPECT_EQ(stored[0]["systemAudioStartOffset"], 0.25);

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
    state.writeMarker(marker);
    EXPECT_EQ(FileIO::read(state.markerURL()).find("startedByMicActivity"), std::string::npos) << "written only when true";
    EXPECT_EQ(state.loadMarker(), marker);
}

// Whatever a piece's row said comes back as it was written: titles and app names of any
// characters, with or without a system track and an offset. Fixed seeds; a failure names its
// seed and piece.
TEST_F(RelaunchStateTest, EveryPieceComesBackAsItWasHeld) {
    const std::vector<std::string> words{"Zoom call", "Design / review", "\"quoted\"", "back\\slash", "Ünïcode 会议",
                                         "", "line\nbreak", "Google Meet (Chrome)"};
    for (unsigned seed = 1; seed <= 40; ++seed) {
        std::mt19937 random(seed);
        const auto pick = [&](int n) { return static_cast<int>(random() % static_cast<unsigned>(n)); };
        std::vector<Fragment> pieces;
        for (int i = 0, count = 1 + pick(4); i < count; ++i) {
            const auto mic = dir / ("piece-" + std::to_string(seed) + "-" + std::to_string(i) + ".caf");
            FileIO::write(mic, "caf");
            Fragment piece{relaunchStateAt("2025-05-06T14:00:00Z").adding(60.0 * pick(600)), mic.string()};
            if (pick(2)) {
                piece.systemAudioPath = (dir / "system.caf").string();
                piece.systemAudioStartOffset = pick(2000) / 8.0;
            }
            if (pick(3)) piece.title = words[static_cast<std::size_t>(pick(static_cast<int>(words.size())))];
            if (pick(2)) piece.activeApp = words[static_cast<std::size_t>(pick(static_cast<int>(words.size())))];
            piece.isCall = pick(2) == 1;
            pieces.push_back(piece);
        }
        state.saveFragments(pieces);
        EXPECT_EQ(state.loadFragments(), pieces) << "seed " << seed << ": " << FileIO::read(state.fragmentsURL());
    }
}

TEST_F(RelaunchStateTest, AFragmentsFileThatDoesNotDecodeReadsAsNone) {
    FileIO::write(dir / "a.caf", "caf");
    const std::string a = (dir / "a.caf").string();
    for (const std::string& text : {
             std::string(R"({"micAudioPath": ")") + a + R"(", "startedAt": "2025-05-06T14:00:00Z"})",
             std::string(R"([{"micAudioPath": ")") + a + R"(", "startedAt": "2025-05-06T14:00:00Z"},
                             {"startedAt": "2025-05-06T14:10:00Z"}])",
             std::string("[1]"), std::string("garbage")}) {
        FileIO::write(state.fragmentsURL(), text);
        EXPECT_TRUE(state.loadFragments().empty()) << text;
    }
}

}  // namespace

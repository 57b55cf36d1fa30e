// A call in two pieces whose joining was cut off: whatever the stitching had written when the
// program was killed, the next start joins the pieces again and files one note with both sides.
#include <gtest/gtest.h>

#include <random>

#include "app/controller/LibraryTestSupport.h"
#include "app/controller/StartupFixture.h"
#include "core/audio/AudioMixer.h"
#include "core/audio/CallTracks.h"
#include "core/pipeline/StagedName.h"
#include "platform/foundation/FileIO.h"
#include "support/AudioTools.h"

namespace mirelo {
namespace {

namespace fs = std::filesystem;
namespace AudioTools = mirelo::testing::AudioTools;
using platform::foundation::Date;
using platform::foundation::FileIO;
using platform::foundation::Url;
using platform::foundation::Uuid;
using Status = RecordingRecord::Status;

// How far the stitching of the two pieces had come when the program was killed: the pieces
// listed as the recording they are filed as and nothing written yet; the joined microphone track
// partly written under its staged name; that track whole and the other side's partly written;
// both whole, the row still naming the last piece; both whole and the row naming the joined
// microphone track (the pieces still listed).
enum class StitchMoment { listed, writingMic, writingSystem, written, rowMoved };

// What an earlier start, killed while it stitched the same pieces, left beside them.
enum class StitchLeftover { none, stagedMic, wholeMic, stagedSystem };

struct StitchCut {
    StitchMoment moment = StitchMoment::listed;
    double fraction = 0;  // of the track being written
    StitchLeftover leftover = StitchLeftover::none;

    std::string describe() const {
        static const char* const moments[] = {"listed, nothing written", "writing meeting-mic.m4a",
                                              "writing meeting-system.m4a", "both tracks written",
                                              "both tracks written and the row moved to them"};
        static const char* const leftovers[] = {"", ", an earlier start's staged meeting-mic.m4a beside",
                                                ", an earlier start's whole meeting-mic.m4a beside",
                                                ", an earlier start's staged meeting-system.m4a beside"};
        return std::string("killed ") + moments[static_cast<int>(moment)] + " (" + std::to_string(fraction) + ")" +
               leftovers[static_cast<int>(leftover)];
    }
};

// Kill points from a fixed seed: every moment, at a fraction drawn, once on its own and once
// beside a leftover drawn.
std::vector<StitchCut> stitchCuts() {
    std::mt19937 random(4127);
    std::uniform_real_distribution<double> fraction(0.0, 1.0);
    std::uniform_int_distribution<int> leftover(1, static_cast<int>(StitchLeftover::stagedSystem));
    std::vector<StitchCut> cuts;
    for (int moment = 0; moment <= static_cast<int>(StitchMoment::rowMoved); ++moment) {
        cuts.push_back({static_cast<StitchMoment>(moment), fraction(random), StitchLeftover::none});
        cuts.push_back({static_cast<StitchMoment>(moment), fraction(random), static_cast<StitchLeftover>(leftover(random))});
    }
    return cuts;
}

constexpr int stitchRate = 4000;
// The second piece begins this long after the first, which lasts 2 s: a second of nothing
// between them.
constexpr double secondPieceAt = 3;

double stitchLevel(const std::vector<float>& samples, double from, double to) {
    return AudioTools::rms(samples, stitchRate, from, to);
}

// The call: in its first piece only the other side speaks (0.5 s to 1.5 s), in its second only
// the microphone (3.5 s to 4.5 s of the call). The notes are filed for real under `notes/`, their
// audio copy beside them.
class CutOffStitch : public testing::LaunchFixture {
protected:
    CutOffStitch() {
        // The stand-in transcriber also keeps the context it was handed: the recording filed.
        config_ = testing::filingConfig(dir_ / "notes", "Zoom call");
        for (auto& stage : config_.pipeline.stages) {
            if (stage.id != StageID::transcribe) continue;
            ExternalCommand& command = *stage.provider.command();
            command.arguments.back() = "cp \"$MIRELO_CONTEXT_JSON\" \"$CONTEXT_COPY\" || exit 1\n" + command.arguments.back();
            command.environment["CONTEXT_COPY"] = (dir_ / "context.json").string();
        }
        fs::create_directories(made);
        const auto tone = [](const fs::path& file, int channels, const std::string& effect) {
            AudioTools::run("sox -n -r 48000 -c " + std::to_string(channels) + " -b 16 " + AudioTools::quoted(file) +
                            " " + effect);
        };
        tone(made / "first-mic.caf", 1, "synth 2 sine 440 vol 0");
        tone(made / "first-system.caf", 2, "synth 1 sine 300 vol 0.4 pad 0.5 0.5");
        tone(made / "second-mic.caf", 1, "synth 1 sine 440 vol 0.4 pad 0.5 0.5");
        tone(made / "second-system.caf", 2, "synth 2 sine 300 vol 0");
        // The joined tracks as a whole stitching writes them, to cut short.
        const auto joined = [&](const char* first, const char* second, const char* name) {
            const auto out = AudioMixer::assemble({{Url::fileURL(made / first), 0}, {Url::fileURL(made / second), secondPieceAt}},
                                                  Url::fileURL(made / name), {});
            EXPECT_TRUE(out) << name;
        };
        joined("first-mic.caf", "second-mic.caf", CallTracks::micTrackName.data());
        joined("first-system.caf", "second-system.caf", CallTracks::systemTrackName.data());
    }

    // The call's row, its two pieces' capture folders and the list naming them as filed as that
    // row, as a program killed at `cut` left them.
    RecordingRecord lay(const StitchCut& cut) {
        const Date origin = now_.adding(-600);
        RecordingRecord row;
        row.id = Uuid::random();
        row.title = "Zoom call";
        row.activeApp = "Zoom";
        row.isCall = true;
        row.recordedAt = origin.adding(secondPieceAt);
        row.status = Status::processing;
        const fs::path first = captures() / Uuid::random().string();
        const fs::path last = captures() / row.id.string();
        std::vector<RelaunchState::Fragment> listed;
        for (const auto& [folder, name, at] : {std::tuple{first, "first", 0.0}, std::tuple{last, "second", secondPieceAt}}) {
            fs::create_directories(folder);
            fs::copy_file(made / (std::string(name) + "-mic.caf"), folder / "audio.caf");
            fs::copy_file(made / (std::string(name) + "-system.caf"), folder / "system.caf");
            RelaunchState::Fragment piece{origin.adding(at), (folder / "audio.caf").string(), (folder / "system.caf").string(), 0.0};
            piece.title = row.title;
            piece.activeApp = row.activeApp;
            piece.isCall = true;
            piece.filedAs = row.id.string();
            listed.push_back(piece);
        }
        relaunchFiles().saveFragments(listed);

        const auto whole = [&](std::string_view track) { fs::copy_file(made / track, last / track); };
        const auto partial = [&](std::string_view track, double fraction) {
            const std::string bytes = FileIO::read(made / track);
            const fs::path staged = StagedName::beside(last / track);
            FileIO::write(staged, bytes.substr(0, static_cast<std::size_t>(static_cast<double>(bytes.size()) * fraction)));
            // Written by the process that was killed, before this one started.
            fs::last_write_time(staged, fs::file_time_type::clock::now() - std::chrono::hours(1));
        };
        const auto mic = CallTracks::micTrackName;
        const auto system = CallTracks::systemTrackName;
        switch (cut.leftover) {
            case StitchLeftover::none: break;
            case StitchLeftover::stagedMic: partial(mic, 1 - cut.fraction); break;
            case StitchLeftover::wholeMic:
                if (cut.moment == StitchMoment::listed || cut.moment == StitchMoment::writingMic) whole(mic);
                break;
            case StitchLeftover::stagedSystem: partial(system, 1 - cut.fraction); break;
        }
        switch (cut.moment) {
            case StitchMoment::listed: break;
            case StitchMoment::writingMic: partial(mic, cut.fraction); break;
            case StitchMoment::writingSystem:
                whole(mic);
                partial(system, cut.fraction);
                break;
            case StitchMoment::written:
            case StitchMoment::rowMoved:
                whole(mic);
                whole(system);
                break;
        }
        row.captureDir = last.string();
        row.audioPath = (cut.moment == StitchMoment::rowMoved ? last / mic : last / "audio.caf").string();
        if (cut.moment == StitchMoment::rowMoved) row.recordedAt = origin;
        store(row);
        return row;
    }

    // One row, the call's: filed from both pieces, its audio copy and its capture folder's
    // tracks holding each side where it spoke; no capture file, staged file or listed piece left.
    void expectFiledWhole(const Uuid& id) {
        const auto all = controller_->history().records();
        ASSERT_EQ(all.size(), 1u) << ::testing::PrintToString(log().lines());
        const RecordingRecord& row = all.front();
        EXPECT_EQ(row.id, id);
        ASSERT_EQ(row.status, Status::completed) << row.errorText.value_or("") << ::testing::PrintToString(log().lines());
        EXPECT_EQ(testing::handedOver(dir_ / "context.json").title, "Zoom call");
        EXPECT_EQ(row.activeApp, "Zoom");
        EXPECT_TRUE(row.isCall);
        EXPECT_EQ(row.recordedAt, now_.adding(-600));
        EXPECT_TRUE(log().contains("recovery: stitching 2 fragments")) << ::testing::PrintToString(log().lines());
        ASSERT_TRUE(row.documentPath && row.captureDir && row.audioPath);
        const fs::path folder(*row.captureDir);
        EXPECT_EQ(folder, captures() / id.string());
        EXPECT_EQ(fs::path(*row.audioPath), folder / "call-mixed.m4a");
        const auto copy = AudioTools::decodeFirstChannel(fs::path(*row.documentPath).replace_extension(".m4a"), stitchRate);
        const auto mic = AudioTools::decodeFirstChannel(folder / CallTracks::micTrackName, stitchRate);
        const auto system = AudioTools::decodeFirstChannel(folder / CallTracks::systemTrackName, stitchRate);
        const double otherSide[] = {0.6, 1.4};
        const double mine[] = {secondPieceAt + 0.6, secondPieceAt + 1.4};
        EXPECT_GT(stitchLevel(copy, otherSide[0], otherSide[1]), 0.1) << "the other side";
        EXPECT_GT(stitchLevel(copy, mine[0], mine[1]), 0.1) << "my side";
        EXPECT_LT(stitchLevel(mic, otherSide[0], otherSide[1]), 0.002);
        EXPECT_GT(stitchLevel(mic, mine[0], mine[1]), 0.1);
        EXPECT_GT(stitchLevel(system, otherSide[0], otherSide[1]), 0.1);
        EXPECT_LT(stitchLevel(system, mine[0], mine[1]), 0.002);
        for (const auto& file : fs::recursive_directory_iterator(captures())) {
            EXPECT_NE(file.path().extension(), ".caf") << file.path();
            EXPECT_FALSE(StagedName::is(file.path().filename().string())) << file.path();
        }
        EXPECT_TRUE(relaunchFiles().loadFragments().empty());
    }

    fs::path made = dir_ / "made";
};

TEST_F(CutOffStitch, IsFiledWholeWithBothSidesAtTheNextStart) {
    for (const StitchCut& cut : stitchCuts()) {
        SCOPED_TRACE(cut.describe());
        controller_.reset();
        fs::remove_all(support());
        fs::remove_all(dir_ / "notes");
        freshLog();
        const RecordingRecord row = lay(cut);
        auto& controller = launch();
        ASSERT_TRUE(testing::waitFor([&] { return testing::idle(controller); }));
        expectFiledWhole(row.id);
    }
}

}  // namespace
}  // namespace mirelo

// A call whose filing was cut off while its track copies and mix were being written: whatever
// moment the program was killed at, the recovery at the next start, a retry and a merge file it
// with both sides.
#include <gtest/gtest.h>

#include <random>
#include <set>

#include "app/controller/ControllerTestSupport.h"
#include "app/controller/LibraryTestSupport.h"
#include "core/audio/CallTracks.h"
#include "core/pipeline/StagedName.h"
#include "engine/history/HistoryStore.h"
#include "platform/foundation/FileIO.h"
#include "support/AudioTools.h"
#include "support/ScopedEnv.h"
#include "support/TempDir.h"

namespace mirelo {
namespace {

namespace fs = std::filesystem;
namespace AudioTools = mirelo::testing::AudioTools;
using platform::foundation::Date;
using platform::foundation::FileIO;
using platform::foundation::Url;
using platform::foundation::Uuid;
using Status = RecordingRecord::Status;

// The files a call's preparation writes, in the order it writes them.
constexpr const char* written[] = {"meeting-mic.m4a", "meeting-system.m4a", "call-mixed.m4a"};

// One moment the program was killed at: while the file `writing` (an index of `written`; past
// the end: after the last) had `fraction` of its bytes written, under its staged name, or, as
// older versions wrote, under its own name.
struct KillPoint {
    std::size_t writing = 0;
    double fraction = 0;
    bool inPlace = false;

    std::string describe() const {
        if (writing >= std::size(written)) return "killed once every copy was written";
        return "killed with " + std::to_string(fraction) + " of " + written[writing] + " written" +
               (inPlace ? " in place" : " under its staged name");
    }
};

// Kill points: in each file, under either name, at a moment drawn from a fixed seed; and once
// every copy was written.
std::vector<KillPoint> killPoints() {
    std::vector<KillPoint> points;
    std::mt19937 random(9137);
    std::uniform_real_distribution<double> fraction(0.0, 1.0);
    for (std::size_t writing = 0; writing < std::size(written); ++writing)
        for (const bool inPlace : {false, true}) points.push_back({writing, fraction(random), inPlace});
    points.push_back({std::size(written), 0, false});
    return points;
}

constexpr int rate = 4000;
constexpr double callSeconds = 6;

double level(const fs::path& file, double from, double to) {
    return AudioTools::rms(AudioTools::decodeFirstChannel(file, rate), rate, from, to);
}

// A call of 6 s whose microphone speaks in its first two seconds and whose other side speaks
// from 3 s to 5 s; notes are filed for real under `notes/`, with their audio beside them.
class CutOffCall : public ::testing::Test {
protected:
    CutOffCall() {
        testing::writeConfig(dir / "config.json", testing::filingConfig(dir / "notes", "Budget review"));
        fs::create_directories(made);
        AudioTools::run("sox -n -r 48000 -c 1 -b 16 " + AudioTools::quoted(made / "audio.caf") +
                        " synth 2 sine 440 vol 0.4 pad 0 4");
        AudioTools::run("sox -n -r 48000 -c 2 -b 16 " + AudioTools::quoted(made / "system.caf") +
                        " synth 2 sine 300 vol 0.4 pad 3 1");
        Recording call;
        call.audioURL = Url::fileURL(made / "audio.caf");
        call.micAudioURL = call.audioURL;
        call.systemAudioURL = Url::fileURL(made / "system.caf");
        call.systemAudioStartOffset = 0.0;
        const auto prepared = CallTracks::prepare(call, {});
        EXPECT_TRUE(prepared.mixed);
    }
    ~CutOffCall() override {
        if (controller) testing::waitFor([&] { return controller->workInFlight() == 0; });
    }

    // The call's row and capture folder as the program killed at `point` left them.
    RecordingRecord lay(const KillPoint& point, Status status) {
        RecordingRecord row;
        row.id = Uuid::random();
        row.title = "Zoom call";
        row.activeApp = "Zoom";
        row.isCall = true;
        row.recordedAt = start;
        row.endedAt = start.adding(callSeconds);
        row.status = status;
        const fs::path folder = dir / "support" / "captures" / row.id.string();
        fs::create_directories(folder);
        for (const char* capture : {"audio.caf", "system.caf"}) fs::copy_file(made / capture, folder / capture);
        for (std::size_t i = 0; i < std::size(written) && i <= point.writing; ++i) {
            if (i < point.writing) {
                fs::copy_file(made / written[i], folder / written[i]);
                continue;
            }
            const std::string bytes = FileIO::read(made / written[i]);
            const auto cut = static_cast<std::size_t>(static_cast<double>(bytes.size()) * point.fraction);
            FileIO::write(point.inPlace ? folder / written[i] : StagedName::beside(folder / written[i]), bytes.substr(0, cut));
        }
        row.captureDir = folder.string();
        // The row names the mix once it was made.
        row.audioPath = (folder / (point.writing >= std::size(written) ? "call-mixed.m4a" : "audio.caf")).string();
        if (status == Status::failed) row.errorText = "Processing failed: the recognizer stopped";
        return row;
    }
    AppController& launch() {
        controller = std::make_unique<AppController>(testing::testOptions(dir.path(), log));
        return *controller;
    }
    bool settled() {
        return testing::waitFor([&] { return testing::idle(*controller); });
    }

    // The row filed, its note's audio copy and its capture folder's tracks hold both sides,
    // each where it spoke; its crash-safe captures gave way to them.
    void expectBothSides(const Uuid& id) {
        const auto row = controller->history().record(id);
        ASSERT_TRUE(row);
        ASSERT_EQ(row->status, Status::completed) << row->errorText.value_or("") << ::testing::PrintToString(log.lines());
        ASSERT_TRUE(row->documentPath && row->captureDir);
        const fs::path copy = fs::path(*row->documentPath).replace_extension(".m4a");
        EXPECT_GT(level(copy, 0.3, 1.7), 0.1) << "my side";
        EXPECT_GT(level(copy, 3.3, 4.7), 0.1) << "the other side";
        const fs::path folder(*row->captureDir);
        EXPECT_GT(level(folder / "meeting-mic.m4a", 0.3, 1.7), 0.1);
        EXPECT_LT(level(folder / "meeting-mic.m4a", 3.3, 4.7), 0.002);
        EXPECT_LT(level(folder / "meeting-system.m4a", 0.3, 1.7), 0.002);
        EXPECT_GT(level(folder / "meeting-system.m4a", 3.3, 4.7), 0.1);
        for (const auto& file : fs::directory_iterator(folder)) EXPECT_NE(file.path().extension(), ".caf") << file.path();
        EXPECT_EQ(row->audioPath, (folder / "call-mixed.m4a").string());
    }

    testing::TempDir dir;
    testing::ScopedEnv data{"XDG_DATA_HOME", (dir / "data").string()};
    fs::path made = dir / "made";
    const Date start = Date::now().adding(-3600);
    testing::LogLines log;
    std::unique_ptr<AppController> controller;
};

TEST_F(CutOffCall, IsFiledWithBothSidesAtTheNextStart) {
    for (const KillPoint& point : killPoints()) {
        SCOPED_TRACE(point.describe());
        fs::remove_all(dir / "support");
        fs::remove_all(dir / "notes");
        const RecordingRecord row = lay(point, Status::processing);
        HistoryStore(dir / "support" / "history.json", {}).upsert(row);
        launch();
        ASSERT_TRUE(settled());
        expectBothSides(row.id);
        controller.reset();
    }
}

TEST_F(CutOffCall, IsFiledWithBothSidesByARetry) {
    launch();
    for (const KillPoint& point : killPoints()) {
        SCOPED_TRACE(point.describe());
        const RecordingRecord row = lay(point, Status::failed);
        controller->history().upsert(row);
        controller->retry(row.id);
        ASSERT_TRUE(settled());
        expectBothSides(row.id);
    }
}

TEST_F(CutOffCall, KeepsBothSidesInAMerge) {
    launch();
    for (const KillPoint& point : killPoints()) {
        SCOPED_TRACE(point.describe());
        const RecordingRecord call = lay(point, Status::completed);
        controller->history().upsert(call);
        // A recording of the microphone alone, 10 s after the call ended.
        RecordingRecord after;
        after.id = Uuid::random();
        after.title = "Budget review";
        after.recordedAt = start.adding(callSeconds + 10);
        after.endedAt = after.recordedAt.adding(2);
        after.status = Status::completed;
        const fs::path folder = dir / "support" / "captures" / after.id.string();
        fs::create_directories(folder);
        AudioTools::synth(folder / "audio-archive.wav", 48000, 1, 2, "sine 500 vol 0.4");
        after.captureDir = folder.string();
        after.audioPath = (folder / "audio-archive.wav").string();
        controller->history().upsert(after);

        std::set<Uuid> before;
        for (const auto& row : controller->history().records()) before.insert(row.id);
        controller->mergeRecordings({call.id, after.id});
        ASSERT_TRUE(settled());
        std::optional<Uuid> merged;
        for (const auto& row : controller->history().records())
            if (!before.count(row.id)) merged = row.id;
        ASSERT_TRUE(merged) << ::testing::PrintToString(log.lines());
        expectBothSides(*merged);
    }
}

}  // namespace
}  // namespace mirelo

// Captures of the device inbox that carry an id already taken (two in one look, one in a later
// look, one after a relaunch, one with an earlier recording's id, a memo copied, a file named by
// two sidecars): each is filed as a recording of its own or, for the same bytes again, said once
// as the capture it is. Nothing is replaced, no row is taken over, and deleting a recording with
// its backup trashes only its own.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "app/controller/AppController.h"
#include "app/controller/ControllerTestSupport.h"
#include "app/controller/LibraryTestSupport.h"
#include "core/inbox/DeviceInbox.h"
#include "core/stages/FrontMatterReader.h"
#include "platform/foundation/FileIO.h"
#include "support/AudioTools.h"
#include "support/ScopedEnv.h"
#include "support/TempDir.h"

namespace mirelo {
namespace {

namespace fs = std::filesystem;
using platform::foundation::Date;
using platform::foundation::FileIO;
using platform::foundation::Uuid;

// One capture the device leaves: which of the group's sounds its audio holds, when it comes,
// and the files it lies in.
struct SameIdDrop {
    int sound = 0;    // captures of one sound hold the same bytes
    int look = 0;     // the looks come one after another; a relaunch may come between two
    std::string audioName;
    std::string sidecarName;
    Date startedAt;
};

struct SameIdScenario {
    Uuid id = Uuid::random();
    bool earlierRecording = false;   // the id is an earlier recording's, with its own files
    std::set<int> relaunchBefore;    // looks a relaunch comes before
    std::vector<SameIdDrop> drops;
    int looks = 0;

    std::string describe() const {
        std::string text = std::string(earlierRecording ? "an earlier recording's id; " : "") + "looks:";
        for (const SameIdDrop& drop : drops)
            text += " [look " + std::to_string(drop.look) + (relaunchBefore.contains(drop.look) ? " after a relaunch" : "") +
                    ", sound " + std::to_string(drop.sound) + ", " + drop.audioName + " + " + drop.sidecarName + "]";
        return text;
    }
};

SameIdScenario sameIdScenario(unsigned seed) {
    std::mt19937 random(seed);
    SameIdScenario scenario;
    scenario.earlierRecording = random() % 3 == 0;
    const int count = 2 + static_cast<int>(random() % 4);
    int sounds = 0;
    int look = 0;
    std::map<int, std::set<std::string>> namesInLook;
    for (int i = 0; i < count; ++i) {
        SameIdDrop drop;
        // A new sound, or one of the group's again.
        drop.sound = (i == 0 || random() % 2 == 0) ? sounds++ : static_cast<int>(random() % sounds);
        if (i > 0 && random() % 2 == 0) ++look;
        if (look > 0 && random() % 4 == 0) scenario.relaunchBefore.insert(look);
        drop.look = look;
        // Two sidecars may name one audio file when their sound is the same.
        const SameIdDrop* sharing = nullptr;
        for (const SameIdDrop& earlier : scenario.drops)
            if (earlier.look == look && earlier.sound == drop.sound && random() % 2 == 0) sharing = &earlier;
        if (sharing) {
            drop.audioName = sharing->audioName;
        } else {
            drop.audioName = random() % 2 ? "Memo.m4a" : "memo " + std::to_string(i) + ".wav";
            if (namesInLook[look].contains(drop.audioName)) drop.audioName = "memo (" + std::to_string(i) + ").wav";
        }
        namesInLook[look].insert(drop.audioName);
        // The companion names a sidecar after the id; a copy made beside it gets another name.
        drop.sidecarName = scenario.id.string() + ".json";
        if (namesInLook[look].contains(drop.sidecarName)) drop.sidecarName = "copy " + std::to_string(i) + ".json";
        namesInLook[look].insert(drop.sidecarName);
        drop.startedAt = Date::fromUnixSeconds(1765794600 + 900.0 * i);
        scenario.drops.push_back(drop);
    }
    scenario.looks = look + 1;
    return scenario;
}

class SameIdCaptures : public ::testing::Test {
protected:
    fs::path inbox() const { return dir / "device" / "Inbox"; }
    fs::path processed() const { return dir / "device" / "Processed"; }
    fs::path captures() const { return dir / "support" / "captures"; }

    void launch() {
        controller.reset();
        AppController::Options options = testing::testOptions(dir.path(), log);
        options.deviceInboxInterval = std::chrono::milliseconds(20);
        controller = std::make_unique<AppController>(options);
    }
    // The sound's audio: a tone of its own, one second long.
    fs::path sound(int number) {
        const fs::path file = dir / ("sound-" + std::to_string(number) + ".wav");
        if (!fs::exists(file))
            testing::AudioTools::synth(file, 16000, 1, 1, "sine " + std::to_string(300 + 70 * number) + " vol 0.3");
        return file;
    }
    void drop(const SameIdScenario& scenario, const SameIdDrop& drop) {
        if (!fs::exists(inbox() / drop.audioName)) fs::copy_file(sound(drop.sound), inbox() / drop.audioName);
        DeviceCapture capture;
        capture.id = scenario.id;
        capture.deviceName = "Pixel 8";
        capture.deviceModel = "phone";
        capture.startedAt = drop.startedAt;
        capture.duration = 60;
        capture.audioFilename = drop.audioName;
        capture.appVersion = "1.0";
        FileIO::write(inbox() / drop.sidecarName, DeviceInbox::makeEncoder().encode(capture));
    }
    bool settled() {
        return testing::waitFor([&] { return fs::is_empty(inbox()) && testing::idle(*controller); });
    }
    // A recording made here earlier, filed, whose capture folder holds its own audio.
    RecordingRecord earlierRecording(const Uuid& id) {
        RecordingRecord row;
        row.id = id;
        row.title = "Board review";
        row.recordedAt = Date::fromUnixSeconds(1765700000);
        row.endedAt = row.recordedAt.adding(1);
        row.status = RecordingRecord::Status::completed;
        row.captureDir = (captures() / id.string()).string();
        fs::create_directories(*row.captureDir);
        fs::copy_file(sound(99), fs::path(*row.captureDir) / "audio.caf");
        row.audioPath = (fs::path(*row.captureDir) / "audio.caf").string();
        row.documentPath = (dir / "notes" / "work" / "2025-12-14-board-review.md").string();
        fs::create_directories(fs::path(*row.documentPath).parent_path());
        FileIO::write(*row.documentPath, "---\ntitle: \"Board review\"\nrecording_id: " + id.string() + "\n---\n\nKept.\n");
        return row;
    }

    mirelo::testing::TempDir dir;
    mirelo::testing::ScopedEnv data{"XDG_DATA_HOME", (dir / "xdg-data").string()};
    testing::LogLines log;
    std::unique_ptr<AppController> controller;
};

TEST_F(SameIdCaptures, EachIsARecordingOfItsOwnOrSaidOnceAsTheSame) {
    for (const unsigned seed : {1u, 2u, 3u, 4u, 5u, 6u, 7u, 8u}) {
        const SameIdScenario scenario = sameIdScenario(seed);
        SCOPED_TRACE("seed " + std::to_string(seed) + ": " + scenario.describe());
        controller.reset();
        for (const char* folder : {"device", "support", "notes", "xdg-data"}) fs::remove_all(dir / folder);
        fs::remove(dir / "defaults.json");
        log.clear();
        fs::create_directories(inbox());
        AppConfig config = testing::filingConfig(dir / "notes", "");
        config.destinations.deviceInbox = (dir / "device").string();
        testing::writeConfig(dir / "config.json", config);

        launch();
        std::optional<RecordingRecord> earlier;
        if (scenario.earlierRecording) {
            earlier = earlierRecording(scenario.id);
            controller->history().upsert(*earlier);
        }
        std::vector<std::string> droppedBytes;  // every file the device left, as it left it
        std::set<int> said;                     // sounds filed so far
        int duplicates = 0;
        int duplicatesSinceLaunch = 0;
        for (int look = 0; look < scenario.looks; ++look) {
            if (scenario.relaunchBefore.contains(look)) {
                launch();
                duplicatesSinceLaunch = 0;
            }
            std::set<std::string> files;
            for (const SameIdDrop& each : scenario.drops) {
                if (each.look != look) continue;
                drop(scenario, each);
                files.insert(each.audioName);
                files.insert(each.sidecarName);
                if (!said.insert(each.sound).second) {
                    ++duplicates;
                    ++duplicatesSinceLaunch;
                }
            }
            for (const std::string& file : files) droppedBytes.push_back(FileIO::read(inbox() / file));
            ASSERT_TRUE(settled()) << ::testing::PrintToString(log.lines());
        }

        // One recording of each sound, holding its bytes, its note of its own.
        std::vector<RecordingRecord> imported;
        for (const RecordingRecord& row : controller->history().records())
            if (!earlier || row.id != earlier->id) imported.push_back(row);
        ASSERT_EQ(imported.size(), said.size()) << ::testing::PrintToString(log.lines());
        std::set<int> filedSounds;
        std::set<std::string> notes;
        for (const RecordingRecord& row : imported) {
            SCOPED_TRACE(row.title);
            EXPECT_EQ(row.status, RecordingRecord::Status::completed) << row.errorText.value_or("");
            EXPECT_EQ(row.id == scenario.id, !row.deviceCaptureID);
            if (row.id != scenario.id) {
                EXPECT_EQ(row.deviceCaptureID, scenario.id);
            }
            ASSERT_TRUE(row.audioPath && row.documentPath);
            EXPECT_EQ(fs::path(*row.captureDir), captures() / row.id.string());
            for (const int number : said)
                if (FileIO::sameContents(*row.audioPath, sound(number))) filedSounds.insert(number);
            const std::string note = FileIO::read(*row.documentPath);
            EXPECT_TRUE(notes.insert(*row.documentPath).second) << "a note of its own";
            EXPECT_EQ(FrontMatterReader::noteValue(note, "recording_id"), row.id.string());
            EXPECT_EQ(FrontMatterReader::noteValue(note, "device_capture_id"),
                      row.deviceCaptureID ? std::optional(row.deviceCaptureID->string()) : std::nullopt);
            const auto audioFile = FrontMatterReader::noteValue(note, "audio_file");
            ASSERT_TRUE(audioFile);
            EXPECT_TRUE(FileIO::sameContents(fs::path(*row.documentPath).parent_path() / *audioFile, *row.audioPath))
                << "the note's audio is the capture's";
        }
        EXPECT_EQ(filedSounds, said) << "every sound is in a recording";
        EXPECT_EQ(log.count("\u201D again, imported before \u2014 not imported a second time"), duplicates);
        if (duplicatesSinceLaunch > 0) {
            ASSERT_TRUE(controller->lastError());
            EXPECT_NE(controller->lastError()->find("again, imported before"), std::string::npos) << *controller->lastError();
        }

        // The earlier recording keeps its row and its files.
        if (earlier) {
            EXPECT_EQ(controller->history().record(earlier->id), earlier);
            EXPECT_TRUE(FileIO::sameContents(*earlier->audioPath, sound(99)));
            EXPECT_EQ(FileIO::read(*earlier->documentPath),
                      "---\ntitle: \"Board review\"\nrecording_id: " + earlier->id.string() + "\n---\n\nKept.\n");
        }
        // Every file the device left is in Processed as it was left; nothing stands in the inbox.
        std::vector<std::string> archived;
        for (const auto& entry : fs::directory_iterator(processed())) archived.push_back(FileIO::read(entry.path()));
        for (const std::string& bytes : droppedBytes)
            EXPECT_NE(std::find(archived.begin(), archived.end(), bytes), archived.end()) << "a file the device left is gone";

        // Deleting each with its backup trashes only its own capture folder.
        for (const RecordingRecord& row : imported) {
            ASSERT_TRUE(controller->deleteRecording(row.id, true)) << controller->lastError().value_or("");
            EXPECT_FALSE(fs::exists(captures() / row.id.string()));
            if (earlier) {
                EXPECT_TRUE(FileIO::sameContents(*earlier->audioPath, sound(99))) << "the earlier recording's backup stays";
            }
            for (const RecordingRecord& other : imported) {
                if (other.id == row.id || !controller->history().record(other.id)) continue;
                EXPECT_TRUE(fs::exists(*other.audioPath)) << "another capture's backup stays";
            }
        }
        controller.reset();
    }
}

}  // namespace
}  // namespace mirelo

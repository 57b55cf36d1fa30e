// The device inbox through the real program: files it cannot import as they stand are named
// once, as the user named them, and the next launch neither counts nor names them again.
#include "BinaryFixture.h"

#include <algorithm>

#include "core/inbox/DeviceInbox.h"
#include "core/stages/FrontMatterReader.h"
#include "engine/history/HistoryStore.h"
#include "support/AudioTools.h"
#include "platform/foundation/FileIO.h"

namespace mirelo::testing {
namespace {

using std::chrono::milliseconds;

class InboxBinary : public BinaryFixture {
protected:
    InboxBinary() {
        AppConfig config = ConfigStore(support() / "config.json").load();
        config.destinations.deviceInbox = (dir.path() / "device").string();
        ConfigStore(support() / "config.json").save(config);
        std::filesystem::create_directories(inbox());
    }
    std::filesystem::path inbox() const { return dir.path() / "device" / "Inbox"; }

    // A capture whose audio holds `bytes`; its sidecar is named `sidecarName`.
    void dropCapture(const std::string& audioName, const std::string& sidecarName, const std::string& bytes) {
        const DeviceCapture capture = dropIntoInbox(
            inbox(), audioName, [&](const std::filesystem::path& file) { platform::foundation::FileIO::write(file, bytes); });
        std::filesystem::rename(inbox() / (capture.id.string() + ".json"), inbox() / sidecarName);
    }
    int count(const std::string& piece) const {
        const std::string text = log();
        int found = 0;
        for (auto at = text.find(piece); at != std::string::npos; at = text.find(piece, at + piece.size())) ++found;
        return found;
    }
};

TEST_F(InboxBinary, RefusedFilesAreNamedOnceAsTheUserNamedThemAcrossLaunches) {
    dropCapture("Minutes 12.wav", "minutes.json", "Meeting notes\nBudget: final\n");  // a text named .wav
    platform::foundation::FileIO::write(inbox() / "R\xe9union.m4a", "audio of a name that is not UTF-8");
    dropCapture("memo.wav", "caf\xff.json", "RIFF");  // a sidecar whose name is not UTF-8
    // A sidecar that is not JSON, its recording beside it.
    platform::foundation::FileIO::write(inbox() / "Interview.m4a", "RIFF");
    platform::foundation::FileIO::write(inbox() / "Interview.json", "{\"schema\": 2, \"id\": \"4C1D");
    const std::vector<std::string> refusals = {
        "device inbox: couldn't import Interview.json \u2014 it is not JSON, so the recording it describes cannot be found",
        "device inbox: couldn't import Minutes 12.wav \u2014 The file \"Minutes 12.wav\" could not be opened as audio",
        "device inbox: couldn't import R\uFFFDunion.m4a \u2014 its name is not valid UTF-8",
        "device inbox: couldn't import caf\uFFFD.json \u2014 its name is not valid UTF-8",
    };
    for (int launch = 1; launch <= 2; ++launch) {
        SCOPED_TRACE("launch " + std::to_string(launch));
        auto program = start();
        ASSERT_TRUE(waitUntilOffered()) << log();
        // The first look is over once the watcher says what it watches.
        ASSERT_TRUE(waitUntil([&] { return count("device inbox: watching ") == launch; })) << log();
        for (const auto& refusal : refusals) ASSERT_TRUE(waitUntil([&] { return count(refusal) == 1; })) << log();
        program->signal(SIGTERM);
        const auto outcome = program->wait(milliseconds(20000));
        ASSERT_TRUE(outcome);
        EXPECT_EQ(outcome->terminationStatus, 0);
    }
    for (const auto& refusal : refusals) EXPECT_EQ(count(refusal), 1) << refusal << "\n" << log();
    // The text named .wav was the one new capture, at the first launch alone.
    EXPECT_EQ(count("new capture"), 1) << log();
    EXPECT_EQ(count("device inbox: 1 new capture from device"), 1) << log();
    EXPECT_TRUE(std::filesystem::exists(inbox() / "Minutes 12.wav"));
    EXPECT_TRUE(std::filesystem::exists(inbox() / "R\xe9union.m4a"));
    EXPECT_TRUE(std::filesystem::exists(inbox() / "caf\xff.json"));
    EXPECT_TRUE(std::filesystem::exists(inbox() / "Interview.json"));
    EXPECT_TRUE(std::filesystem::exists(inbox() / "Interview.m4a"));
}

// Captures of one id through the real program, across a launch: the first is filed under the
// device's id; one of other bytes later is a recording of its own, the device's id in its note;
// a copy of the first is said once as that capture. Processed keeps both sidecars.
TEST_F(InboxBinary, CapturesOfOneIdAreEachFiledOrSaidOnceAcrossLaunches) {
    namespace fs = std::filesystem;
    AppConfig config = filingConfig(root(), "");
    config.destinations.deviceInbox = (dir.path() / "device").string();
    ConfigStore(support() / "config.json").save(config);
    AudioTools::synth(dir.path() / "first.wav", 16000, 1, 1, "sine 330 vol 0.3");
    AudioTools::synth(dir.path() / "second.wav", 16000, 1, 1, "sine 550 vol 0.3");
    const auto id = platform::foundation::Uuid::random();
    int left = 0;
    const auto leave = [&](const fs::path& audio, const std::string& audioName, const std::string& sidecarName) {
        DeviceCapture capture;
        capture.id = id;
        capture.deviceName = "Pixel 8";
        capture.deviceModel = "phone";
        capture.startedAt = platform::foundation::Date::fromUnixSeconds(1765794600 + 3600.0 * left++);
        capture.duration = 1;
        capture.audioFilename = audioName;
        capture.appVersion = "1.0";
        fs::copy_file(audio, inbox() / audioName);
        platform::foundation::FileIO::write(inbox() / sidecarName, DeviceInbox::makeEncoder().encode(capture));
    };
    const auto notes = [&] {
        std::vector<fs::path> found;
        std::error_code error;
        for (auto it = fs::recursive_directory_iterator(root(), error); !error && it != fs::recursive_directory_iterator();
             it.increment(error))
            if (it->path().extension() == ".md") found.push_back(it->path());
        return found;
    };
    // A filing is over once its row says so: the note is written before the row is marked.
    const auto filed = [&](std::size_t rowsFiled) {
        const auto rows = HistoryStore(support() / "history.json", {}).records();
        return rows.size() == rowsFiled && std::all_of(rows.begin(), rows.end(), [](const RecordingRecord& row) {
                   return row.status == RecordingRecord::Status::completed;
               });
    };
    const auto run = [&](std::size_t notesFiled) {
        auto program = start();
        ASSERT_TRUE(waitUntilOffered()) << log();
        ASSERT_TRUE(waitUntil([&] { return fs::is_empty(inbox()) && notes().size() == notesFiled && filed(notesFiled); },
                              std::chrono::seconds(60)))
            << log();
        program->signal(SIGTERM);
        const auto outcome = program->wait(std::chrono::milliseconds(20000));
        ASSERT_TRUE(outcome);
        EXPECT_EQ(outcome->terminationStatus, 0);
    };

    leave(dir.path() / "first.wav", "Memo.m4a", id.string() + ".json");
    run(1);
    leave(dir.path() / "second.wav", "Memo.m4a", id.string() + ".json");  // a second phone
    leave(dir.path() / "first.wav", "Memo copy.m4a", "memo copy.json");    // a copy of the first
    run(2);

    EXPECT_EQ(count("is \u201C"), 1) << log();
    EXPECT_EQ(count("again, imported before \u2014 not imported a second time"), 1) << log();
    const auto rows = HistoryStore(support() / "history.json", {}).records();
    ASSERT_EQ(rows.size(), 2u);
    std::set<std::string> sounds;
    for (const RecordingRecord& row : rows) {
        SCOPED_TRACE(row.id.string());
        EXPECT_EQ(row.status, RecordingRecord::Status::completed) << row.errorText.value_or("");
        ASSERT_TRUE(row.audioPath && row.documentPath);
        const std::string note = platform::foundation::FileIO::read(*row.documentPath);
        if (row.id == id) {
            EXPECT_FALSE(row.deviceCaptureID);
            EXPECT_TRUE(platform::foundation::FileIO::sameContents(*row.audioPath, dir.path() / "first.wav"));
            EXPECT_EQ(FrontMatterReader::noteValue(note, "device_capture_id"), std::nullopt);
        } else {
            EXPECT_EQ(row.deviceCaptureID, id);
            EXPECT_TRUE(platform::foundation::FileIO::sameContents(*row.audioPath, dir.path() / "second.wav"));
            EXPECT_EQ(FrontMatterReader::noteValue(note, "device_capture_id"), id.string());
        }
        EXPECT_EQ(FrontMatterReader::noteValue(note, "recording_id"), row.id.string());
    }
    const fs::path processed = dir.path() / "device" / "Processed";
    for (const std::string& name : {id.string() + ".json", id.string() + "-2.json", std::string("memo copy.json"),
                                    std::string("Memo.m4a"), std::string("Memo-2.m4a"), std::string("Memo copy.m4a")})
        EXPECT_TRUE(fs::exists(processed / name)) << name;
}

}  // namespace
}  // namespace mirelo::testing

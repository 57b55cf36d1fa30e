// The device inbox through the real program: files it cannot import as they stand are named
// once, as the user named them, and the next launch neither counts nor names them again.
#include "BinaryFixture.h"

#include "core/inbox/DeviceInbox.h"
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

}  // namespace
}  // namespace mirelo::testing

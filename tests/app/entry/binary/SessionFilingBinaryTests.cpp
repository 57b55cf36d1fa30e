#include "BinaryFixture.h"

#include "app/controller/KeptCopies.h"
#include "platform/foundation/FileIO.h"
#include "platform/foundation/Json.h"
#include "support/AudioTools.h"
#include "support/FileDamage.h"
#include "support/FileSpoilers.h"

namespace mirelo::testing {
namespace {

// The real program on a private bus and sound server, filing for real: a stand-in transcriber
// writes the transcript, the built-in sorting and filing stages put the note in its folder. The
// profiles send their notes to "Standups/" and "Retros/".
class SessionFiling : public BinaryFixture {
protected:
    SessionFiling() {
        usePulse();
        AppConfig config = testConfig(root(), dir.path() / "context.json");
        for (auto& stage : config.pipeline.stages)
            if (stage.id == StageID::classify || stage.id == StageID::persist) stage.provider = StageProvider::native();
        transcribeWithStandIn(config, "Standup");
        ConfigStore(support() / "config.json").save(config);
        saveSessionKinds({{"standup", "Daily standup", "Standups/"}, {"retro", "Retro", "Retros/"}});
    }

    // The notes filed in a folder of the knowledge root.
    std::vector<std::string> notesIn(const std::string& folder) const {
        std::vector<std::string> names;
        std::error_code error;
        for (const auto& entry : std::filesystem::directory_iterator(root() / folder, error))
            if (entry.path().extension() == ".md") names.push_back(entry.path().filename().string());
        return names;
    }
};

// The session's end stops the recording and only then is it processed: it still goes to the
// folder of the session that counted it, also when a newer session replaced that one meanwhile.
TEST_F(SessionFiling, ARecordingStoppedByTheSessionsEndIsFiledInItsFolder) {
    struct Case {
        const char* name;
        std::vector<std::vector<std::string>> verbsBeforeTheEnd;
    };
    const std::vector<Case> cases{
        {"ended", {}},
        {"replaced, then ended", {{"start-session", "retro"}}},
    };
    auto app = start();
    ASSERT_TRUE(waitUntilOffered());
    std::size_t filed = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto started = run({"start-session", "standup"});
        ASSERT_EQ(started.standardOutput, "Started Daily standup. Recording.\n") << started.standardError;
        ASSERT_TRUE(waitUntil([&] { return pulse->sourceOutputCount() > 0; })) << log();
        pulse->play(AudioTools::speech());
        for (const auto& verb : c.verbsBeforeTheEnd) EXPECT_EQ(run(verb).terminationStatus, 0);
        const auto ended = run({"end-session"});
        EXPECT_EQ(ended.terminationStatus, 0);
        ++filed;
        ASSERT_TRUE(waitUntil([&] { return notesIn("Standups").size() == filed; }, std::chrono::seconds(90))) << log();
        EXPECT_TRUE(notesIn("Retros").empty());
        EXPECT_TRUE(notesIn("mirelo").empty()) << "the fallback folder";
        ASSERT_TRUE(waitUntil([&] { return pulse->sourceOutputCount() == 0; })) << log();
    }
    EXPECT_TRUE(app->running());
}

// A meeting carried across a SIGTERM whose list of held pieces is damaged before the next start
// (forms of damage from a fixed generator): the start says so and keeps the list aside, finds
// the held piece again in the captures folder and takes it into the meeting it resumes, so the
// note filed at the session's end holds both pieces.
TEST_F(SessionFiling, AHeldPieceWhoseListIsDamagedIsFoundAgainAndFiledWithTheMeeting) {
    namespace fs = std::filesystem;
    FileDamage damage(5150, FileSpoilers::relaunch);
    const fs::path list = support() / "fragments.json";
    std::size_t filed = 0;
    for (const auto kind : {FileDamage::Kind::truncated, FileDamage::Kind::badElement}) {
        auto app = start();
        ASSERT_TRUE(waitUntilOffered());
        ASSERT_EQ(run({"start-session", "standup"}).terminationStatus, 0);
        ASSERT_TRUE(waitUntil([&] { return pulse->sourceOutputCount() > 0; })) << log();
        pulse->play(AudioTools::speech());
        app->signal(SIGTERM);
        ASSERT_TRUE(app->wait(std::chrono::seconds(20)));
        ASSERT_TRUE(fs::exists(list)) << log();
        // How much the first piece holds, as its own capture file says.
        const auto held = platform::foundation::JsonText::parse(platform::foundation::FileIO::read(list));
        ASSERT_TRUE(held.is_array() && held.size() == 1) << held.dump();
        const double firstPiece =
            AudioTools::decodeFirstChannel(held[0].at("micAudioPath").get<std::string>(), 16000).size() / 16000.0;
        ASSERT_GT(firstPiece, 1.0);

        const auto form = damage.of(platform::foundation::FileIO::read(list), kind);
        SCOPED_TRACE(form.describe());
        platform::foundation::FileIO::write(list, form.bytes);
        const auto copiesBefore = copiesOf(list);
        const std::size_t resumed = loggedTimes("' with 1 fragment carried");

        auto next = start();
        ASSERT_TRUE(waitUntilOffered());
        ASSERT_TRUE(waitUntil([&] { return loggedTimes("relaunch: resuming") > filed; })) << log();
        EXPECT_EQ(loggedTimes("' with 1 fragment carried"), resumed + 1) << log();
        EXPECT_EQ(loggedTimes("relaunch: fragments.json could not be read ("), filed + 1);
        expectOneNewCopy(list, copiesBefore, form.bytes);
        ASSERT_TRUE(waitUntil([&] { return pulse->sourceOutputCount() > 0; })) << log();
        pulse->play(AudioTools::speech());
        ASSERT_EQ(run({"end-session"}).terminationStatus, 0);
        ++filed;
        ASSERT_TRUE(waitUntil([&] { return notesIn("Standups").size() == filed; }, std::chrono::seconds(90))) << log();
        EXPECT_EQ(loggedTimes("recovery: stitching 2 fragments"), filed) << log();

        // The filed audio spans both pieces, not only the one recorded after the start: the first
        // piece as its capture held it, and at least the speech played into the second.
        std::optional<fs::path> audio;
        for (const auto& entry : fs::directory_iterator(root() / "Standups"))
            if (entry.path().extension() == ".m4a") audio = entry.path();
        ASSERT_TRUE(audio);
        EXPECT_GT(AudioTools::probeDuration(*audio), firstPiece + AudioTools::probeDuration(AudioTools::speech()) - 0.3);
        next->signal(SIGTERM);
        ASSERT_TRUE(next->wait(std::chrono::seconds(20)));
        fs::remove(*audio);
    }
}

}  // namespace
}  // namespace mirelo::testing

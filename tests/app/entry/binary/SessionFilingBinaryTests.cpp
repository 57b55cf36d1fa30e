#include "BinaryFixture.h"

#include <tuple>

#include "support/AudioTools.h"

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
        for (auto& stage : config.pipeline.stages) {
            if (stage.id == StageID::classify || stage.id == StageID::persist) stage.provider = StageProvider::native();
            if (stage.id != StageID::transcribe) continue;
            ExternalCommand transcriber;
            transcriber.executable = "/bin/sh";
            transcriber.arguments = {"-c",
                                     "printf -- '---\\ntitle: \"Standup\"\\n---\\n\\nHello.\\n' > "
                                     "\"$MIRELO_SCRATCHDIR/transcript.md\" && "
                                     "printf '{\"transcriptURL\":\"file://%s/transcript.md\"}' \"$MIRELO_SCRATCHDIR\""};
            transcriber.timeoutSeconds = 30;
            stage.provider = StageProvider::externalCommand(transcriber);
        }
        ConfigStore(support() / "config.json").save(config);
        RoutingConfig routing;
        for (auto [id, name, folder] : {std::tuple{"standup", "Daily standup", "Standups/"},
                                        std::tuple{"retro", "Retro", "Retros/"}}) {
            SessionProfile profile;
            profile.id = id;
            profile.name = name;
            profile.destination = folder;
            routing.sessions.push_back(profile);
        }
        RoutingStore(root()).save(routing);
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

}  // namespace
}  // namespace mirelo::testing

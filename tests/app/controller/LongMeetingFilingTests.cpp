// A long meeting filed for real, summarised in parts by whatever the settings make of the chat
// model (the built-in summariser, a local model server on 127.0.0.1 answering in one of many
// ways, or one that does not answer): the history row, the note's title and its summary say
// what was said, never the text the program frames the parts with.
#include <gtest/gtest.h>

#include "app/controller/AppController.h"
#include "app/controller/ControllerTestSupport.h"
#include "core/stages/FrontMatterReader.h"
#include "core/stages/SummarizeStage.h"
#include "platform/foundation/FileIO.h"
#include "support/AudioTools.h"
#include "support/LongMeeting.h"
#include "support/SmallModelServer.h"
#include "support/TempDir.h"

namespace mirelo {
namespace {

namespace fs = std::filesystem;
using platform::foundation::Date;
using platform::foundation::FileIO;
using platform::foundation::Url;
using platform::foundation::Uuid;
using testing::LongMeeting;
using testing::SmallModelServer;

// The two optional settings give three setups. No server leaves the built-in summariser alone; a
// server by itself is started and answers in its manner; a server with serverGone puts an address
// in the settings but starts nothing there, so its manner plays no part.
struct LongMeetingFilingCase {
    std::string name;
    std::optional<SmallModelServer::Manner> server;  // none: the built-in summariser alone
    bool serverGone = false;                         // the chosen server never answers
};

// Settings whose transcribe stage, a script, hands over the long meeting's note; the built-in
// summarize, classify and persist stages do the rest with the chat model the settings give.
AppConfig longMeetingFilingConfig(const fs::path& root, const fs::path& note, const std::optional<std::string>& server) {
    AppConfig config = testing::testConfig(root, root / "unused-context.json");
    for (auto& stage : config.pipeline.stages) {
        // These stages are set to the program's own code here, whatever provider the shared test
        // settings gave them.
        if (stage.id == StageID::summarize || stage.id == StageID::classify || stage.id == StageID::persist)
            stage.provider = StageProvider::native();
        if (stage.id != StageID::transcribe) continue;
        ExternalCommand transcribe;
        transcribe.executable = "/bin/sh";
        // The script stands in for speech recognition: it copies the prepared note into the
        // scratch folder and prints a JSON object naming the copy. A failed copy exits with 1, so
        // the stage fails instead of naming a file that is not there.
        transcribe.arguments = {"-c",
                                "cp \"$LONG_NOTE\" \"$MIRELO_SCRATCHDIR/transcript.md\" || exit 1\n"
                                "printf '{\"transcriptURL\":\"file://%s\"}\\n' \"$MIRELO_SCRATCHDIR/transcript.md\"\n"};
        transcribe.environment["LONG_NOTE"] = note.string();
        transcribe.timeoutSeconds = 30;
        stage.provider = StageProvider::externalCommand(transcribe);
    }
    // The address alone decides the provider: a url, even one nobody answers on, selects ollama,
    // and no url selects the on-device model.
    config.llmProvider = server ? LLMProvider::ollama : LLMProvider::appleOnDevice;
    if (server) config.ollama = OllamaConfig{*server, "llama3.2:3b"};
    return config;
}

// Each case files its own meeting in its own folder with its own controller, from a row in
// processing to the written note. The row's title, the note's title and the summary are then
// checked against the words the meeting was made of.
TEST(LongMeetingFiling, TheRowAndTheNoteSayWhatWasSaidWhateverSummarises) {
    std::vector<LongMeetingFilingCase> cases = {{"the built-in summariser", std::nullopt},
                                                {"a server that never answers", SmallModelServer::Manner::faithful, true}};
    // One case for each manner. The cast relies on the manners being numbered from 0 to
    // mannerCount - 1 without gaps.
    for (int manner = 0; manner < SmallModelServer::mannerCount; ++manner) {
        const auto kind = static_cast<SmallModelServer::Manner>(manner);
        cases.push_back({std::string("a server answering ") + SmallModelServer::name(kind), kind});
    }
    testing::TempDir dir;
    // The tone only gives the call an audio file that exists; the words come from the note the
    // script hands over.
    testing::AudioTools::synth(dir / "call.wav", 16000, 1, 2, "sine 440 vol 0.3");
    unsigned seed = 30;
    for (const LongMeetingFilingCase& c : cases) {
        ++seed;
        // The seed varies the length and the flag from case to case: 31 asks for 12000 * 2 + 500 =
        // 24500 with false, 32 for 36500 with true, 33 for 12500 with false.
        const LongMeeting meeting = LongMeeting::of(seed, 12000 * (1 + seed % 3) + 500, seed % 2 == 0);
        SCOPED_TRACE(c.name + ", seed " + std::to_string(seed) + ", " + std::to_string(meeting.transcript.size()) +
                     " characters");
        // A transcript that fits a single request would not be summarised in parts, and the checks
        // below would pass without testing anything.
        ASSERT_GT(meeting.transcript.size(), SummarizeStage::singleRequestCharacters);
        const fs::path run = dir / c.name;
        fs::create_directories(run);
        FileIO::write(run / "transcript.md", meeting.note("Zoom call"));
        // Declared before the controller and so destroyed after it: the server is still there
        // while the controller shuts down.
        std::optional<SmallModelServer> server;
        if (c.server && !c.serverGone) server.emplace(*c.server);
        const std::optional<std::string> url =
            !c.server ? std::nullopt : std::optional<std::string>(server ? server->baseURL() : "http://127.0.0.1:9");
        testing::writeConfig(run / "config.json", longMeetingFilingConfig(run / "notes", run / "transcript.md", url));

        testing::LogLines log;
        AppController::Options options = testing::testOptions(run, log);
        // With an empty list there is no executable to launch, and a single probe with a short
        // pause keeps the silent server's case quick.
        options.modelServerExecutables = std::vector<fs::path>{};
        options.modelServerProbes = 1;
        options.modelServerPause = std::chrono::milliseconds(10);
        AppController controller(options);
        RecordingRecord row;
        row.id = Uuid::random();
        row.title = "Zoom call";
        row.recordedAt = Date::now().adding(-3600);
        row.endedAt = Date::now();
        row.activeApp = "Zoom";
        row.isCall = true;
        // Processing from the start, so that idle() cannot be true before the posted run has dealt
        // with this row.
        row.status = RecordingRecord::Status::processing;
        controller.history().upsert(row);
        Recording call;
        call.id = row.id;
        call.audioURL = Url::fileURL(dir / "call.wav");
        call.startedAt = row.recordedAt;
        call.endedAt = row.endedAt;
        call.activeApp = ActiveAppContext{"Zoom", "us.zoom.xos", row.recordedAt};
        controller.runPipeline(call, row.id, std::nullopt, 0);
        ASSERT_TRUE(testing::waitFor([&] { return testing::idle(controller); })) << ::testing::PrintToString(log.lines());

        const RecordingRecord filed = *controller.history().record(row.id);
        ASSERT_EQ(filed.status, RecordingRecord::Status::completed) << filed.errorText.value_or("");
        ASSERT_TRUE(filed.documentPath);
        const std::string note = FileIO::read(*filed.documentPath);
        // The summary is what comes before the transcript heading. Without that heading find gives
        // npos and the whole note is searched.
        const std::string summary = note.substr(0, note.find("## Transcript"));
        const std::optional<std::string> title = FrontMatterReader::noteValue(note, "title");
        for (const std::string& framing : LongMeeting::framing()) {
            EXPECT_EQ(filed.title.find(framing), std::string::npos) << "the row: " << filed.title;
            EXPECT_EQ(summary.find(framing), std::string::npos) << "the note: " << summary;
        }
        ASSERT_TRUE(title);
        EXPECT_EQ(filed.title, *title) << "the list and the note agree";
        // A model's answer may leave the title the row came with, whose words need not have been
        // spoken. A title that differs must be made of the meeting's words alone.
        if (*title != "Zoom call") {
            for (const std::string& word : LongMeeting::wordsOf(*title))
                EXPECT_TRUE(meeting.words.contains(word)) << "\"" << word << "\" was not said: " << *title;
        }
        // In both of these cases no server answers, so the title comes from the built-in
        // summariser and keeping the old one counts as a failure.
        if (!c.server || c.serverGone) {
            // The built-in summariser finds its title in what was said.
            EXPECT_NE(*title, "Zoom call");
        }
    }
}

}  // namespace
}  // namespace mirelo

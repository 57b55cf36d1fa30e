/*
 * Sends one synthesized two-track call through the pipeline, from CAF files to the filed note, and
 * checks that speaker names survive each hand-over. The voices are real audio run through the
 * generated models, while the words come from a scripted recognizer, so the text and its times are
 * known in advance. Dana is enrolled in the shared voice store before the engine runs, and the
 * user is enrolled by the run itself. The checks then follow the result outwards: the note, the
 * log, the store, and the speaker data listed in userInfo.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <mutex>
#include <string>
#include <vector>

#include "DiarizerTestBed.h"
#include "aurivox/shared/download/ModelHub.h"
#include "core/pipeline/PipelineEngine.h"
#include "core/providers/CascadingChatModel.h"
#include "core/providers/ExtractiveChatModel.h"
#include "core/providers/ProcessCommandRunner.h"
#include "core/speakers/SpeakerProfileStore.h"
#include "core/stages/ClassifyStage.h"
#include "core/stages/PersistStage.h"
#include "core/stages/SummarizeStage.h"
#include "engine/stages/AurivoxDiarizer.h"
#include "engine/stages/EncodeStage.h"
#include "engine/stages/TranscribeStage.h"
#include "platform/foundation/FileIO.h"
#include "platform/foundation/Iso8601.h"
#include "platform/foundation/Json.h"
#include "platform/foundation/Uuid.h"
#include "support/AudioTools.h"
#include "support/ScopedEnv.h"
#include "support/ScriptedRecognizer.h"

using namespace mirelo;
using namespace mirelo::testing;
namespace fs = std::filesystem;
using platform::foundation::FileIO;
using platform::foundation::JsonText;
using platform::foundation::Url;

namespace {

// The options stand before the output name, so sox applies them to the CAF file: the 16 kHz speech
// is resampled to 48 kHz and stored as 32-bit float.
void toCaf(const fs::path& wav, const fs::path& caf) {
    AudioTools::run("sox " + AudioTools::quoted(wav) + " -r 48000 -e floating-point -b 32 " + AudioTools::quoted(caf));
}

// A call recorded on two tracks (the user in en+whisper on the microphone; en+f4, remembered as
// "Dana", then en+m3 on the system audio) goes through encode, the transcribe stage built from
// the settings with a scripted recognizer, the adapter over the generated diarizer models, and
// summarize, classify and persist.
TEST(DiarizedCallEndToEnd, TheFiledNoteNamesTheRememberedVoiceTheUserAndTheStranger) {
    // Fixes the time zone, so that local times worked out from startedAt do not depend on the
    // machine.
    ScopedEnv tz{"TZ", "UTC"};
    DiarizerTestBed bed;
    bed.placeModels();
    const fs::path folder = bed.temp / "captures" / "a";
    fs::create_directories(folder);
    toCaf(bed.turn("mic", "en+whisper", 20), folder / "audio.caf");
    // Dana speaks from 0 to 10 s and the stranger from 10 to 20 s. The scripted results below fall
    // inside these halves, which decides whose name each sentence gets.
    toCaf(bed.joined("system", {bed.turn("dana", "en+f4", 10), bed.turn("other", "en+m3", 10)}), folder / "system.caf");
    // The remembered sample speaks another sentence than the call does: the letters of
    // "remembered" add up to 1048 and 1048 % 6 = 4, those of "dana" to 404 and 404 % 6 = 2. The
    // match therefore has to rest on the voice and not on equal audio.
    SpeakerProfileStore::shared(AurivoxDiarizer::profilesURL())
        ->enroll("Dana", DiarizerTestBed::voiceOf(bed.turn("remembered", "en+f4", 10, 0)), false, std::nullopt,
                 std::string("Acme / Sales"));

    Recording recording;
    recording.id = *platform::foundation::Uuid::parse("1A2B3C4D-5E6F-4A1B-8C2D-3E4F5A6B7C8D");
    recording.audioURL = Url::fileURL(folder / "audio.caf");
    recording.startedAt = *platform::foundation::Iso8601::parse("2026-03-05T14:07:09Z");
    // Matches the 20 s of audio on both tracks. The system offset of 0 below puts them on one
    // clock, so the same second means the same moment on either.
    recording.endedAt = recording.startedAt.adding(20);
    recording.activeApp = ActiveAppContext{"Zoom", "us.zoom.xos", recording.startedAt};
    recording.micAudioURL = Url::fileURL(folder / "audio.caf");
    recording.systemAudioURL = Url::fileURL(folder / "system.caf");
    recording.systemAudioStartOffset = 0;

    ScriptedRecognizer::Script script;
    script.atFinish = {ScriptedRecognizer::finalResult(1.0, 8.0, "Good morning, the budget needs another look."),
                       ScriptedRecognizer::finalResult(11.0, 18.0, "We will send the numbers tomorrow.")};
    std::vector<std::string> logs;
    std::mutex mutex;
    // Shared by the engine and several stages, hence the lock. It captures by reference, so logs
    // and mutex must be declared before the stages and the engine in order to outlive them.
    auto log = [&](const std::string& line) {
        std::lock_guard lock(mutex);
        logs.push_back(line);
    };
    const fs::path root = bed.temp / "Knowledge";
    const auto model =
        std::make_shared<CascadingChatModel>(CascadingChatModel::Models{std::make_shared<ExtractiveChatModel>()});
    // The first scripted sentence contains "budget", the word listed for the Team/ destination.
    // The chat model cascade holds just the extractive model.
    std::vector<std::shared_ptr<PipelineStage>> stages = {
        std::make_shared<EncodeStage>("m4a-aac-256"),
        TranscribeStage::fromSettings("base.en", true, 0.5f, false, 0.5f, ScriptedRecognizer::make(script), log),
        std::make_shared<SummarizeStage>(model),
        std::make_shared<ClassifyStage>(model, root, RoutingConfig{},
                                        std::vector<ClassifyStage::Destination>{{"Team/", {"budget"}}},
                                        std::make_shared<ProcessCommandRunner>()),
        std::make_shared<PersistStage>(root, "gemma4:12b", true, std::nullopt, log),
    };
    const PipelineEngine engine(AppConfig{}, std::make_shared<ProcessCommandRunner>(), std::move(stages), log,
                                [](StageID) {});

    const PipelineContext done = engine.process(recording, bed.temp / "scratch");
    // Reset before the first ASSERT, which would leave the test early and let the process-wide
    // flag reach later tests; there is no fixture here to do it.
    aurivox::ModelHub::setOfflineMode(false);

    ASSERT_FALSE(done.finalPaths.empty());
    const std::string text = FileIO::read(done.finalPaths[0].path());
    // Both tracks get the same script, so each sentence appears twice: under "Me" from the
    // microphone and under the system track's speaker. The stranger is "Speaker 1" although Dana
    // speaks first, because a named voice uses up no number.
    for (const char* turn : {"**Me:** [0:01] Good morning", "**Dana:** [0:01] Good morning",
                             "**Speaker 1:** [0:11] We will send", "**Me:** [0:11] We will send"}) {
        EXPECT_NE(text.find(turn), std::string::npos) << turn << "\n" << text;
    }
    EXPECT_NE(text.find("Acme"), std::string::npos) << "the affiliation reaches the note\n" << text;
    EXPECT_NE(std::find(logs.begin(), logs.end(), "diarize: 2 other voices, named 1 at \u22650.50 against 1 profile"),
              logs.end());
    EXPECT_TRUE(SpeakerProfileStore::shared(AurivoxDiarizer::profilesURL())->selfProfile());

    // The speaker files named in userInfo read back.
    const auto embeddings = JsonText::parse(FileIO::read(done.userInfo.at("speakerEmbeddings")));
    EXPECT_TRUE(embeddings.contains("Dana") && embeddings.contains("Speaker 1")) << embeddings.dump();
    EXPECT_EQ(embeddings.at("Dana").size(), 256u);
    const auto clips = JsonText::parse(FileIO::read(done.userInfo.at("speakerClips")));
    ASSERT_TRUE(clips.contains("Dana") && clips.contains("Speaker 1")) << clips.dump();
    // The clips file maps each label to the path of an audio file. Probing the duration shows that
    // the file exists and holds more than a second of sound.
    for (const auto& [label, path] : clips.items()) {
        EXPECT_GT(AudioTools::probeDuration(path.get<std::string>()), 1.0) << label;
    }
    const auto confidence = JsonText::parse(done.userInfo.at("speakerConfidence"));
    EXPECT_TRUE(confidence.contains("Dana")) << confidence.dump();
}

}  // namespace

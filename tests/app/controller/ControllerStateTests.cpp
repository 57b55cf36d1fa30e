/*
 * Checks what a live AppController holds and saves: its first state, the recents, the selection,
 * settings, routing, held fragments, chat model status and the note about system audio. The
 * fixture writes config.json before a test builds its controller, and results are read through the
 * controller or from disk. Rows go into the history first; the recents are read after
 * refreshRecents or setConfig. The note is a real modal box, so its test needs a running
 * QApplication and must set up the answer before the call that opens it.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>

#include <fstream>

#include "app/controller/ControllerTestSupport.h"
#include "core/config/RoutingStore.h"
#include "support/TempDir.h"

namespace mirelo {
namespace {

using platform::foundation::Date;
using platform::foundation::Uuid;

// The folder and log are members while the controllers are locals of the tests, so both outlive
// each controller. Tests that need other options change a copy of testOptions and pass it to the
// first make.
class ControllerState : public ::testing::Test {
protected:
    ControllerState() { testing::writeConfig(dir_ / "config.json", testing::testConfig(dir_ / "notes", dir_ / "ctx.json")); }

    std::unique_ptr<AppController> make(AppController::Options options) {
        return std::make_unique<AppController>(std::move(options));
    }
    std::unique_ptr<AppController> make() { return make(testing::testOptions(dir_.path(), log_)); }

    // The title carries the age in minutes, so order can be checked by name: row(0) is "Row 0" and
    // the newest, row(3) is set 180 s back.
    RecordingRecord row(int minutesAgo, RecordingRecord::Status status) {
        RecordingRecord r;
        r.id = Uuid::random();
        r.title = "Row " + std::to_string(minutesAgo);
        r.recordedAt = Date::now().adding(-60.0 * minutesAgo);
        r.status = status;
        return r;
    }

    testing::TempDir dir_;
    testing::LogLines log_;
};

TEST_F(ControllerState, StartsIdleWithFourteenSilentBars) {
    auto controller = make();
    EXPECT_EQ(controller->state(), AppController::State::idle());
    EXPECT_EQ(controller->levels(), std::vector<float>(14, 0.0f));
    EXPECT_TRUE(controller->recents().empty());
    EXPECT_FALSE(controller->lastError());
    EXPECT_EQ(controller->config().destinations.knowledgeRoot, (dir_ / "notes").string());
    // The test writes no routing file; the controller creates this one while it starts.
    EXPECT_TRUE(std::filesystem::exists(dir_ / "notes" / ".mirelo" / "routing.json"));  // seeded
}

TEST_F(ControllerState, RecentsShowAtLeastOneRowWhateverTheLimit) {
    auto controller = make();
    for (int i = 0; i < 3; ++i) controller->history().upsert(row(i, RecordingRecord::Status::completed));
    // Limits of 0 and -4 are raised to 1, while allRecents ignores the limit and keeps all three
    // rows.
    for (const std::int64_t limit : {0, -4, 1}) {
        auto config = controller->config();
        config.recentsLimit = limit;
        int changes = 0;
        QObject::connect(controller.get(), &AppController::changed, [&] { ++changes; });
        controller->setConfig(config);
        EXPECT_EQ(controller->recents().size(), 1u) << limit;
        EXPECT_EQ(controller->allRecents().size(), 3u);
        EXPECT_EQ(controller->recents().front().title, "Row 0");  // newest first
        EXPECT_EQ(changes, 3);  // the settings, then both lists, each once
        // The slot refers to this round's `changes`, so it must be gone before that variable is,
        // and before the next round connects its own.
        QObject::disconnect(controller.get(), &AppController::changed, nullptr, nullptr);
    }
    auto config = controller->config();
    config.recentsLimit = 2;
    controller->setConfig(config);
    EXPECT_EQ(controller->recents().size(), 2u);
}

// The list runs newest first, so items[0] is `silent`, items[1] `gone` and items[2] `plain`. A row
// can be retried only if it failed and its audio file still exists.
TEST_F(ControllerState, RecentItemsMarkEmptyAndRetryableRows) {
    auto controller = make();
    const auto audio = dir_ / "kept.caf";
    // One byte is enough: to be retryable a row needs its file to exist, not to be playable.
    std::ofstream(audio) << "x";
    auto silent = row(1, RecordingRecord::Status::failed);
    silent.silent = true;
    silent.audioPath = audio.string();
    auto gone = row(2, RecordingRecord::Status::failed);
    gone.audioPath = (dir_ / "deleted.caf").string();
    auto plain = row(3, RecordingRecord::Status::completed);
    plain.audioPath = audio.string();
    plain.documentPath = (dir_ / "note.md").string();
    for (const auto& r : {silent, gone, plain}) controller->history().upsert(r);
    controller->refreshRecents();

    const auto& items = controller->allRecents();
    ASSERT_EQ(items.size(), 3u);
    EXPECT_TRUE(items[0].isEmpty);
    EXPECT_TRUE(items[0].retryable);
    EXPECT_FALSE(items[1].isEmpty);  // silent absent
    EXPECT_FALSE(items[1].retryable);  // its audio was deleted
    EXPECT_FALSE(items[2].retryable);  // not failed
    ASSERT_TRUE(items[2].path);
    EXPECT_EQ(items[2].path->path(), dir_ / "note.md");
}

TEST_F(ControllerState, SelectingOneRowReplacesASelectionOfTwo) {
    auto controller = make();
    const Uuid a = Uuid::random(), b = Uuid::random();
    controller->setSelectedRecordIDs({a, b});
    // Two selected rows have no single answer, so the accessor gives nothing rather than one of
    // them.
    EXPECT_FALSE(controller->selectedRecordID());
    controller->setSelectedRecordID(b);
    EXPECT_EQ(controller->selectedRecordIDs(), std::set<Uuid>{b});
    EXPECT_EQ(controller->selectedRecordID(), b);
    // Passing no ID clears the whole selection.
    controller->setSelectedRecordID(std::nullopt);
    EXPECT_TRUE(controller->selectedRecordIDs().empty());
}

TEST_F(ControllerState, SettingsThatCannotBeSavedStayInMemoryAndStillRefreshTheRecents) {
    auto options = testing::testOptions(dir_.path(), log_);
    options.configFile = dir_ / "blocked" / "config.json";
    std::filesystem::create_directories(*options.configFile);  // a folder where the file belongs
    auto controller = make(options);
    // A folder cannot be read as a config file, so the controller starts from the defaults instead
    // of failing.
    EXPECT_EQ(controller->config().recentsLimit, AppConfig::defaultConfig().recentsLimit);  // the defaults
    controller->history().upsert(row(1, RecordingRecord::Status::completed));
    auto config = controller->config();
    config.recentsLimit = 3;
    controller->setConfig(config);
    EXPECT_EQ(controller->config().recentsLimit, 3);
    // The row was added just before setConfig, so it shows that the recents were refreshed
    // although nothing could be saved.
    EXPECT_EQ(controller->recents().size(), 1u);
    // The failed save must not have replaced the folder with a file.
    EXPECT_TRUE(std::filesystem::is_directory(*options.configFile));
}

TEST_F(ControllerState, RoutingChangesAreSavedUnderTheKnowledgeRoot) {
    auto controller = make();
    auto routing = controller->routing();
    routing.confidenceThreshold = 0.42;
    controller->setRouting(routing);
    // Read through a second store, so the value has to come from disk and not from the
    // controller's memory.
    EXPECT_EQ(RoutingStore(dir_ / "notes").loadOrSeed().confidenceThreshold, 0.42);
}

TEST_F(ControllerState, EmptyingTheHeldFragmentsDeletesTheirFile) {
    auto controller = make();
    const auto fragments = dir_ / "support" / "fragments.json";
    const auto mic = dir_ / "piece.caf";
    std::ofstream(mic) << "x";
    CarriedFragment piece;
    piece.startedAt = Date::fromUnixSeconds(1'700'000'000);
    piece.micAudioURL = platform::foundation::Url::fileURL(mic);
    piece.systemAudioStartOffset = 2.5;
    piece.title = "Zoom call";
    piece.activeApp = "Zoom";
    piece.isCall = true;
    controller->setCarriedFragments({piece});
    ASSERT_TRUE(std::filesystem::exists(fragments));
    // Loading must give back a piece equal to the one held, so the fields have to survive the trip
    // through fragments.json.
    const auto loaded = controller->relaunch().loadFragments();
    ASSERT_EQ(loaded.size(), 1u);
    EXPECT_EQ(CarriedFragment::from(loaded.front()), piece);
    // An empty list removes the file rather than leaving one with no entries.
    controller->setCarriedFragments({});
    EXPECT_FALSE(std::filesystem::exists(fragments));
}

TEST_F(ControllerState, OnLinuxTheChatModelIsTheLocalServerOrTheFallback) {
    auto controller = make();
    EXPECT_EQ(controller->llmStatus(), "Built-in summarizer (rough titles; the built-in language model does not run on Linux)");
    EXPECT_FALSE(AppController::hasLanguageModel(controller->config()));
    auto config = controller->config();
    config.llmProvider = LLMProvider::ollama;
    config.ollama.model = "llama3.2";
    // llmStatus reports on the controller's own settings, so they must be set first;
    // hasLanguageModel and nativeStages go by the config passed to them.
    controller->setConfig(config);
    EXPECT_EQ(controller->llmStatus(), "Ollama (llama3.2)");
    EXPECT_TRUE(AppController::hasLanguageModel(config));
    const auto stages = controller->nativeStages(config, false);
    ASSERT_EQ(stages.size(), 5u);
    // The stages must match allStageIDs in order as well as in number.
    for (std::size_t i = 0; i < stages.size(); ++i) EXPECT_EQ(stages[i]->id(), allStageIDs[i]);
}

// Answers the next modal alert with the button titled `button`.
void answerAlert(const QString& button, bool* shown) {
    // A modal box runs its own event loop, which holds up the test but still fires this timer, so
    // the timer must be started before the box opens. `shown` is a bare pointer: the caller's
    // variable has to live until the box is answered.
    QTimer::singleShot(10, [button, shown] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        // The box may not be up after 10 ms, so the timer is set again until one appears.
        if (!box) {
            answerAlert(button, shown);
            return;
        }
        *shown = true;
        EXPECT_EQ(box->text(), "Capture the other side of calls?");
        for (auto* candidate : box->buttons())
            if (candidate->text() == button) candidate->click();
    });
}

// `button` must equal the label in the box exactly, or nothing is clicked and the box stays open.
struct AlertCase {
    std::string name;
    QString button;
    bool answer;
};

// ControllerState already derives from ::testing::Test, so the parameter comes in through
// WithParamInterface; TestWithParam would add a second Test base.
class PermissionNote : public ControllerState, public ::testing::WithParamInterface<AlertCase> {};

TEST_P(PermissionNote, IsShownOnceAndAnsweredByTheUser) {
    auto options = testing::testOptions(dir_.path(), log_);
    // Access is refused here because the note is shown only without it.
    options.screenCaptureAccess = [] { return false; };
    auto controller = make(options);
    bool shown = false;
    answerAlert(GetParam().button, &shown);
    // Blocks until the timer has clicked the button.
    EXPECT_EQ(controller->explainSystemAudioPermissionIfNeeded(), GetParam().answer);
    EXPECT_TRUE(shown);
    // Opens the defaults file anew, so the flag must already be on disk, also after "Mic-Only for
    // Now".
    EXPECT_TRUE(platform::foundation::UserDefaults(dir_ / "defaults.json").boolean("systemAudioPermissionExplained"));
    // From now on the start goes straight on, whatever was answered.
    EXPECT_TRUE(controller->explainSystemAudioPermissionIfNeeded());
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
}

INSTANTIATE_TEST_SUITE_P(Answers, PermissionNote,
                         ::testing::Values(AlertCase{"continue", "Continue", true},
                                           AlertCase{"micOnly", "Mic-Only for Now", false}),
                         [](const auto& info) { return info.param.name; });

TEST_F(ControllerState, WithCaptureAllowedTheNoteNeverShows) {
    auto controller = make();  // granted, as a sink monitor needs no grant
    EXPECT_TRUE(controller->explainSystemAudioPermissionIfNeeded());
    // The flag records that the note was shown, so a check that passes without showing it leaves
    // the flag unset.
    EXPECT_FALSE(platform::foundation::UserDefaults(dir_ / "defaults.json").boolean("systemAudioPermissionExplained"));
}

}  // namespace
}  // namespace mirelo

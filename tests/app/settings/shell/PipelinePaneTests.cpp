// The Pipeline pane and its stage rows on a real controller, offscreen.
#include <gtest/gtest.h>

#include <QLineEdit>
#include <QRadioButton>
#include <QTest>

#include "app/settings/CommandText.h"
#include "app/settings/PipelinePane.h"
#include "app/settings/StageRow.h"
#include "app/settings/shell/SettingsFixture.h"

namespace mirelo {
namespace {

// Tests call open() first and then drive the pane or its rows. The outcome is read from the
// controller's configuration, or from the saved one where the storing matters.
class Pipeline : public testing::SettingsFixture {
protected:
    PipelinePane& open() {
        // Set before the window opens, because opening launches the controller. The tests count on
        // the contents of the default: five stages and a handoff command run by bash.
        config_.pipeline = AppConfig::defaultPipeline();
        auto& view = openSettings(3);
        pane_ = view.findChild<PipelinePane*>();
        return *pane_;
    }
    void redraw() {
        settle();
        // The pane goes first because its redraw can change the number of rows. stageRows() is
        // asked only afterwards, so no dropped row is redrawn.
        pane_->redraw();
        for (auto* row : pane_->stageRows()) row->redraw();
    }
    // Looks the stage up in the current configuration at each call, so it reflects the edit just
    // made. The index is not checked and must lie within the stored list.
    const StageProvider& provider(std::size_t index) const { return controller_->config().pipeline.stages[index].provider; }

    PipelinePane* pane_ = nullptr;
};

TEST_F(Pipeline, DefaultsShowFiveNativeStages) {
    auto& pane = open();
    EXPECT_TRUE(showing<QRadioButton>(pane, "Baked-in (native stages)")->isChecked());
    ASSERT_EQ(pane.stageRows().size(), 5u);
    QStringList names;
    for (auto* row : pane.stageRows()) {
        EXPECT_EQ(row->kind(), StageRow::Kind::native);
        // The window is never shown in these tests, so isVisible() would be false for every field.
        // isVisibleTo() tells whether the field would appear if its row did.
        EXPECT_FALSE(row->findChild<QLineEdit*>("executable")->isVisibleTo(row));
        names << row->findChild<QLabel*>()->text();
    }
    EXPECT_EQ(names, (QStringList{"Encode", "Transcribe", "Summarize", "Classify", "Persist"}));
}

TEST_F(Pipeline, HandoffEditsKeepTheScriptAndTheCommandsOtherFields) {
    auto& pane = open();
    showing<QRadioButton>(pane, "Handoff (one external script)")->click();
    redraw();
    EXPECT_EQ(controller_->config().pipeline.mode, PipelineMode::handoff);
    // Switching to handoff leaves the stages as they were, so they are still there when the mode
    // is switched back.
    EXPECT_EQ(controller_->config().pipeline.stages, AppConfig::defaultPipeline().stages);
    auto* arguments = named<QLineEdit>(pane, "handoffArguments");
    EXPECT_EQ(named<QLineEdit>(pane, "handoffExecutable")->text(), "/bin/bash");
    const auto handoff = *AppConfig::defaultPipeline().handoffCommand;
    EXPECT_EQ(arguments->text().toStdString(), CommandText::joinArguments(handoff.arguments));

    // An edit at the end of the field keeps the script one argument.
    arguments->setFocus();
    // Moves the cursor to the end without selecting, so the typed spaces are appended and replace
    // nothing.
    arguments->end(false);
    QTest::keyClicks(arguments, "  ");
    // The trailing spaces are dropped when the text is split, and the quoting added by
    // joinArguments() brings the script back as a single argument.
    EXPECT_EQ(savedConfig().pipeline.handoffCommand->arguments, handoff.arguments);

    // This is a copy. Nothing reaches the controller until setConfig() is called with it.
    AppConfig record = controller_->config();
    record.pipeline.handoffCommand->workingDirectory = "/srv";
    record.pipeline.handoffCommand->environment = {{"TOKEN", "x"}};
    record.pipeline.handoffCommand->timeoutSeconds = 120;
    controller_->setConfig(record);
    pane.setHandoffExecutable("/usr/bin/env");
    // Splitting takes a run of spaces as one separator and ignores the trailing one: two arguments
    // come out, with no empty ones between or after them.
    pane.setHandoffArgumentsText("python3  run.py ");
    const auto stored = *savedConfig().pipeline.handoffCommand;
    EXPECT_EQ(stored.executable, "/usr/bin/env");
    EXPECT_EQ(stored.arguments, (std::vector<std::string>{"python3", "run.py"}));
    EXPECT_EQ(stored.workingDirectory, "/srv");
    EXPECT_EQ(stored.environment.at("TOKEN"), "x");
    EXPECT_EQ(stored.timeoutSeconds, 120);
}

TEST_F(Pipeline, WithoutAStoredHandoffTheFieldsShowTheShellAndStoreNothingUntilEdited) {
    open();
    AppConfig record = controller_->config();
    record.pipeline.mode = PipelineMode::handoff;
    record.pipeline.handoffCommand.reset();
    controller_->setConfig(record);
    redraw();
    EXPECT_EQ(named<QLineEdit>(*pane_, "handoffExecutable")->text(), "/bin/bash");
    EXPECT_EQ(named<QLineEdit>(*pane_, "handoffArguments")->text(), "");
    // Showing the shell as a placeholder must not write it back to the configuration.
    EXPECT_EQ(controller_->config().pipeline.handoffCommand, std::nullopt);
    // The first edit creates the whole command: the arguments come from the text, the executable
    // from the shell already shown, and the timeout is 600 seconds.
    pane_->setHandoffArgumentsText("-c true");
    EXPECT_EQ(controller_->config().pipeline.handoffCommand->executable, "/bin/bash");
    EXPECT_EQ(controller_->config().pipeline.handoffCommand->timeoutSeconds, 600);
}

TEST_F(Pipeline, KindChangesOfAStage) {
    auto& pane = open();
    // This pointer is used through all the steps below, so a redraw has to keep the row object
    // while the number of stages stays the same.
    auto* summarize = pane.stageRows()[2];
    summarize->findChild<QAbstractButton*>("External")->click();
    redraw();
    // Checked with ASSERT because the steps below dereference the command.
    ASSERT_NE(provider(2).command(), nullptr);
    EXPECT_EQ(summarize->findChild<QLineEdit*>("executable")->text(), "/bin/bash");
    // The stored arguments are two, "-c" and "echo ${transcriptURL}". The second holds a space, so
    // the field shows it in quotes.
    EXPECT_EQ(summarize->findChild<QLineEdit*>("arguments")->text(), "-c 'echo ${transcriptURL}'");
    EXPECT_TRUE(summarize->findChild<QLineEdit*>("executable")->isVisibleTo(summarize));

    struct Step {
        const char* what;
        std::function<void()> act;
        std::function<void()> check;
    };
    // The steps build on each other: each starts from the provider the one before left behind, so
    // their order cannot be changed freely.
    const Step steps[] = {
        {"edit the command",
         [&] {
             summarize->setExecutable("/usr/bin/summarize");
             summarize->setArgumentsText("--fast 'two words'");
         },
         [&] {
             EXPECT_EQ(provider(2).command()->executable, "/usr/bin/summarize");
             EXPECT_EQ(provider(2).command()->arguments, (std::vector<std::string>{"--fast", "two words"}));
         }},
        {"External again keeps it", [&] { summarize->setKind(StageRow::Kind::external); },
         [&] { EXPECT_EQ(savedConfig().pipeline.stages[2].provider.command()->executable, "/usr/bin/summarize"); }},
        {"Disabled drops it", [&] { summarize->findChild<QAbstractButton*>("Disabled")->click(); },
         [&] {
             EXPECT_EQ(provider(2), StageProvider::disabled());
             EXPECT_FALSE(summarize->findChild<QLineEdit*>("executable")->isVisibleTo(summarize));
             // The stage before it is still native, so the click changed index 2 alone.
             EXPECT_EQ(provider(1), StageProvider::native());
             // Field writes of a stage without a command change nothing.
             summarize->setExecutable("/bin/false");
             EXPECT_EQ(provider(2), StageProvider::disabled());
         }},
        {"Native then External brings back the default",
         [&] {
             // Both changes run without a redraw between them. The command edited in the first
             // step is not remembered, so External starts again from bash and the default echo.
             summarize->setKind(StageRow::Kind::native);
             summarize->setKind(StageRow::Kind::external);
         },
         [&] {
             EXPECT_EQ(provider(2).command()->executable, "/bin/bash");
             EXPECT_EQ(provider(2).command()->arguments, (std::vector<std::string>{"-c", "echo ${transcriptURL}"}));
         }},
    };
    for (const auto& step : steps) {
        SCOPED_TRACE(step.what);
        step.act();
        redraw();
        step.check();
    }
}

TEST_F(Pipeline, RowsFollowTheStoredListAndARowPastItsEndTouchesNothing) {
    auto& pane = open();
    auto* last = pane.stageRows()[4];
    AppConfig record = controller_->config();
    // Stages 0 to 2 remain, while the row in `last` still stands for index 4.
    record.pipeline.stages.resize(3);
    controller_->setConfig(record);
    // The row still there before the redraw neither reads nor writes outside the list.
    EXPECT_EQ(last->kind(), std::nullopt);
    last->setKind(StageRow::Kind::disabled);
    last->setExecutable("x");
    // Neither setter may grow the list to reach index 4, so its size stays 3.
    EXPECT_EQ(controller_->config().pipeline.stages.size(), 3u);
    // Drops the two surplus rows, so `last` must not be used after this.
    redraw();
    EXPECT_EQ(pane.stageRows().size(), 3u);
}

}  // namespace
}  // namespace mirelo

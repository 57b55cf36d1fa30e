/*
 * Checks an AppController that never starts a recording: asking for the live transcript gives an
 * error text, supervision calls change neither levels nor log, and an unusable recording colour
 * falls back to red. The controller is built anew for each test on a temporary folder, with a
 * configuration file written first. Being declared last, it is destroyed before the folder and log
 * its options were made from.
 */
#include <gtest/gtest.h>

#include "app/controller/ControllerTestSupport.h"
#include "app/menubar/MenuBarIconRenderer.h"
#include "support/TempDir.h"

namespace mirelo {
namespace {

class Supervision : public ::testing::Test {
protected:
    Supervision() {
        auto config = testing::testConfig(dir_ / "notes", dir_ / "ctx.json");
        testing::writeConfig(dir_ / "config.json", config);
        controller_ = std::make_unique<AppController>(testing::testOptions(dir_.path(), log_));
    }

    testing::TempDir dir_;
    testing::LogLines log_;
    std::unique_ptr<AppController> controller_;
};

TEST_F(Supervision, OpeningTheLiveTranscriptBeforeItExistsSaysSo) {
    controller_->openLiveTranscript();
    EXPECT_EQ(controller_->lastError(), "No live transcript yet \u2014 it appears a few seconds into a recording.");
}

TEST_F(Supervision, ATickWithoutACaptureDoesNothing) {
    const auto levels = controller_->levels();
    for (int i = 0; i < 40; ++i) controller_->levelTick();
    EXPECT_EQ(controller_->tick(), 0);
    EXPECT_EQ(controller_->levels(), levels);
    controller_->handleDeadMicWhileRecording();
    controller_->refreshMeetingContext();
    EXPECT_TRUE(log_.lines().empty());
}

TEST_F(Supervision, ARecordingColourThatIsNoColourDrawsInTheDefaultRed) {
    using Renderer = MenuBarIconRenderer;
    auto config = controller_->config();
    // Five digits fit none of QColor's hash forms (3, 6, 8, 9 or 12 digits), so reading the colour
    // has to fall back.
    config.recordingColorHex = "#12345";
    controller_->setConfig(config);
    const QColor red(0xFF, 0x45, 0x3B);
    EXPECT_EQ(controller_->recordingColor(), red);
    EXPECT_EQ(Renderer::tintHex(controller_->recordingColor()), "#FF453B");
    EXPECT_EQ(controller_->recordingIcon().cacheKey(), Renderer::transportPulse(0, red).cacheKey());
    // Idle, the colour plays no part.
    EXPECT_EQ(controller_->menuBarImage().cacheKey(),
              Renderer::image(config.menuBarIcon, Renderer::IconState::idle, QColor(Qt::green)).cacheKey());
}

}  // namespace
}  // namespace mirelo

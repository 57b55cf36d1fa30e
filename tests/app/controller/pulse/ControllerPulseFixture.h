#pragma once

#include <chrono>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <thread>

#include "app/capture/ActiveAppProvider.h"
#include "app/capture/pulse/PulseFixture.h"
#include "app/controller/ControllerTestSupport.h"
#include "core/pipeline/PipelineContext.h"
#include "platform/foundation/FileIO.h"
#include "platform/foundation/Json.h"
#include "support/AudioTools.h"

namespace mirelo::testing {

// A controller on a private PulseAudio daemon, filing through one external stage that keeps a
// copy of what it was handed.
class ControllerOnPulse : public PulseFixture {
protected:
    ControllerOnPulse() : config_(testConfig(dir_ / "notes", contextCopy())) {}

    void TearDown() override {
        controller_.reset();
        PulseFixture::TearDown();
    }

    AppController& make() { return make(testOptions(dir_.path(), lines_)); }
    AppController& make(AppController::Options options) {
        writeConfig(dir_ / "config.json", config_);
        controller_ = std::make_unique<AppController>(std::move(options));
        return *controller_;
    }

    std::filesystem::path contextCopy() const { return dir_ / "context.json"; }
    std::filesystem::path support() const { return dir_ / "support"; }

    // Starts and waits until the capture runs.
    bool start(bool isRecovery = false, bool continuing = false) {
        controller_->startRecording(isRecovery, continuing);
        return waitFor([&] { return controller_->recorder() && controller_->state().isRecording(); });
    }
    // What the program's quit does while a capture runs: the capture stopped as a piece carried
    // forward, then the quit wait. True once the wait is over and the piece is held.
    bool quit() {
        AppController& controller = *controller_;
        const auto held = controller.carriedFragments().size();
        controller.stopRecordingAndProcess(true);
        auto over = std::make_shared<bool>(false);
        controller.prepareForRelaunch([over] { *over = true; });
        return waitFor([&] {
            return *over && controller.carriedFragments().size() == held + 1 && controller.workInFlight() == 0;
        });
    }
    // Waits until the system-audio capture runs and delivers buffers.
    bool systemAudioFlows() {
        return waitFor([&] {
            auto* capturer = controller_->systemCapturer();
            return capturer && capturer->firstSampleAt().has_value();
        });
    }
    // Waits until the row is completed or failed and nothing is in flight any more.
    bool settled(const platform::foundation::Uuid& id) {
        return waitFor([&] {
            const auto row = controller_->history().record(id);
            const bool final = !row || row->status == RecordingRecord::Status::completed ||
                               row->status == RecordingRecord::Status::failed;
            return final && controller_->workInFlight() == 0 && controller_->processingJobs().empty();
        });
    }
    RecordingRecord row(const platform::foundation::Uuid& id) const { return *controller_->history().record(id); }

    // The recording the pipeline was handed.
    Recording handedOver() const {
        const auto json = platform::foundation::JsonText::parse(platform::foundation::FileIO::read(contextCopy()));
        return PipelineContext::fromJson(json, platform::foundation::DateEncoding::referenceSeconds).recording;
    }

    // Speech played into a sink (the microphone's feed by default), waiting until it ends.
    void speak(const std::string& text, const std::string& sink = PulseDaemon::micFeed, const std::string& voice = "en") {
        const auto file = dir_ / ("speech-" + std::to_string(++spoken_) + ".wav");
        AudioTools::speak(file, text, voice, 48000);
        daemon_.play(file, sink);
    }

    // The stand-in meeting app, holding a record stream, once it is listed; with system audio on.
    void launchMeetingApp() {
        config_.captureSystemAudio = true;
        const auto ready = dir_ / "zoom-ready";
        launchZoom({"--stream", "running", "--ready", ready.string()});
        ASSERT_TRUE(PulseDaemon::waitFor([&] { return std::filesystem::exists(ready); }));
    }

    // The title a start gives without a meeting window: a call's is its meeting app's (the
    // stand-in's is Zoom) while one runs, else the frontmost app's, as a recording's is.
    static std::string plainTitle(bool isCall, bool meetingAppRuns = true) {
        if (isCall && meetingAppRuns) return "Zoom call";
        const auto app = ActiveAppProvider::current().appName;
        if (isCall) return app.value_or("Meeting") + " call";
        return app ? *app + " recording" : "Recording";
    }

    AppConfig config_;
    LogLines lines_;
    std::unique_ptr<AppController> controller_;
    int spoken_ = 0;
};

}  // namespace mirelo::testing

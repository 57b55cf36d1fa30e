#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <list>
#include <memory>
#include <optional>
#include <string>

#include "app/controller/ControllerTestSupport.h"
#include "engine/history/HistoryStore.h"
#include "platform/foundation/FixedEnvironment.h"
#include "support/ScopedEnv.h"
#include "support/TempDir.h"

namespace mirelo::testing {

// A controller launched on folders of the test's own: a private home and XDG folders, no note
// vault registry, no audio server (the listing of inputs is staged), and a clock the test sets.
// History rows, held pieces and markers are written before a launch, as a previous run left them.
class LaunchFixture : public ::testing::Test {
protected:
    LaunchFixture() : noServer_("PULSE_SERVER", "unix:" + (dir_ / "no-pulse").string()) {
        logs_.emplace_back();
        if (const auto path = platform::foundation::Environment::process().value("PATH")) env_.set("PATH", *path);
        env_.set("HOME", (dir_ / "home").string());
        env_.set("XDG_CONFIG_HOME", (dir_ / "xdg-config").string());
        env_.set("XDG_DATA_HOME", (dir_ / "xdg-data").string());
        env_.set("MIRELO_OBSIDIAN_REGISTRY", (dir_ / "obsidian.json").string());
        env_.set("MIRELO_FAKE_INPUTS", "none");  // no inputs at all
        config_ = testConfig(dir_ / "notes", dir_ / "context.json");
    }

    void TearDown() override { controller_.reset(); }

    AppController::Options options() {
        auto options = testOptions(dir_.path(), log());
        options.environment = &env_;
        options.clock = [this] { return now_; };
        // A sound server that answers, with nothing recording from the microphone: what a
        // resume asks it (the listing of inputs stays staged).
        options.microphoneHolders = [this] { return holders_; };
        return options;
    }
    // Writes the settings (unless `withConfig` is false) and launches.
    AppController& launch(bool withConfig = true) { return launch(options(), withConfig); }
    AppController& launch(AppController::Options options, bool withConfig = true) {
        controller_.reset();
        if (withConfig) writeConfig(dir_ / "config.json", config_);
        controller_ = std::make_unique<AppController>(std::move(options));
        return *controller_;
    }
    AppConfig savedConfig() const { return ConfigStore(dir_ / "config.json").load(); }

    std::filesystem::path support() const { return dir_ / "support"; }
    std::filesystem::path captures() const { return support() / "captures"; }
    HistoryStore history() const { return HistoryStore(support() / "history.json", [](std::string) {}); }
    RelaunchState relaunchFiles() const { return RelaunchState(support()); }

    // A file of `bytes` bytes, its folders made.
    static std::filesystem::path writeBytes(const std::filesystem::path& file, std::size_t bytes) {
        std::filesystem::create_directories(file.parent_path());
        std::ofstream(file, std::ios::binary) << std::string(bytes, '\x5a');
        return file;
    }

    // A history row of a capture folder of its own under captures/, started `at`.
    RecordingRecord row(RecordingRecord::Status status, platform::foundation::Date at,
                        std::optional<std::size_t> audioBytes = std::nullopt) {
        RecordingRecord r;
        r.id = platform::foundation::Uuid::random();
        r.title = "Row " + r.id.string().substr(0, 4);
        r.recordedAt = at;
        r.status = status;
        const auto folder = captures() / r.id.string();
        std::filesystem::create_directories(folder);
        r.captureDir = folder.string();
        r.audioPath = (folder / "audio.caf").string();
        if (audioBytes) writeBytes(folder / "audio.caf", *audioBytes);
        return r;
    }
    void store(const RecordingRecord& r) {
        std::filesystem::create_directories(support());
        auto h = history();
        h.upsert(r);
    }
    void marker(double heartbeatSecondsAgo, const std::string& title = "Design sync", bool isCall = false) {
        std::filesystem::create_directories(support());
        relaunchFiles().writeMarker({now_.adding(-900), title, isCall, now_.adding(-heartbeatSecondsAgo)});
    }

    // The log lines of the launches since the last freshLog().
    LogLines& log() { return logs_.back(); }
    void freshLog() { logs_.emplace_back(); }

    TempDir dir_;
    std::list<LogLines> logs_;
    platform::foundation::FixedEnvironment env_;
    ScopedEnv noServer_;
    std::optional<MicrophoneHolders> holders_ = MicrophoneHolders{};
    AppConfig config_;
    platform::foundation::Date now_ = platform::foundation::Date::fromUnixSeconds(1765800000);  // 2025-12-15 12:00 UTC
    std::unique_ptr<AppController> controller_;
};

}  // namespace mirelo::testing

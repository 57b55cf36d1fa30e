#pragma once

#include <QCoreApplication>
#include <QTest>

#include <chrono>
#include <filesystem>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

#include "app/controller/AppController.h"
#include "core/config/ConfigStore.h"
#include "core/config/ExternalCommand.h"
#include "core/inbox/DeviceInbox.h"
#include "platform/foundation/FileIO.h"

namespace mirelo::testing {

// The controller's log lines, collected from the main thread and the workers alike.
class LogLines {
public:
    AppController::LogSink sink() {
        return [this](const std::string& line) {
            std::lock_guard lock(lock_);
            lines_.push_back(line);
        };
    }
    std::vector<std::string> lines() const {
        std::lock_guard lock(lock_);
        return lines_;
    }
    void clear() {
        std::lock_guard lock(lock_);
        lines_.clear();
    }
    int count(const std::string& piece) const {
        int n = 0;
        for (const auto& line : lines())
            if (line.find(piece) != std::string::npos) ++n;
        return n;
    }
    bool contains(const std::string& piece) const { return count(piece) > 0; }
    // The index of the first line holding `piece`, or -1.
    int indexOf(const std::string& piece) const {
        const auto all = lines();
        for (std::size_t i = 0; i < all.size(); ++i)
            if (all[i].find(piece) != std::string::npos) return static_cast<int>(i);
        return -1;
    }

private:
    mutable std::mutex lock_;
    std::vector<std::string> lines_;
};

// Settings for a test: nothing armed, no system audio (a meeting app that another test runs
// would otherwise count here too), notes filed under `root`, and a pipeline of one external
// stage that copies its context.json to `contextCopy` (the recording handed over).
inline AppConfig testConfig(const std::filesystem::path& root, const std::filesystem::path& contextCopy) {
    AppConfig config;
    config.autoRecordOnMicActivation = false;
    config.captureSystemAudio = false;
    config.destinations.knowledgeRoot = root.string();
    config.pipeline.mode = PipelineMode::bakedIn;
    config.pipeline.stages.clear();
    for (const StageID id : allStageIDs) {
        StageConfig stage;
        stage.id = id;
        stage.provider = StageProvider::disabled();
        if (id == StageID::transcribe) {
            ExternalCommand copy;
            copy.executable = "/bin/sh";
            copy.arguments = {"-c", "cp \"$MIRELO_CONTEXT_JSON\" \"$CONTEXT_COPY\""};
            copy.environment["CONTEXT_COPY"] = contextCopy.string();
            copy.timeoutSeconds = 30;
            stage.provider = StageProvider::externalCommand(copy);
        }
        config.pipeline.stages.push_back(stage);
    }
    return config;
}

// Settings whose runs file a note for real: the transcribe stage, a script, writes a note
// saying `words` into the run's scratch folder and hands it over, with `title` (when not empty)
// as the summary's title; the built-in classify and persist stages file it, and its audio
// beside it, under `root`. Nothing else runs.
inline AppConfig filingConfig(const std::filesystem::path& root, const std::string& title,
                              const std::string& words = "the budget is final") {
    AppConfig config = testConfig(root, root / "unused-context.json");
    for (auto& stage : config.pipeline.stages) {
        if (stage.id == StageID::classify || stage.id == StageID::persist) stage.provider = StageProvider::native();
        if (stage.id != StageID::transcribe) continue;
        ExternalCommand note;
        note.executable = "/bin/sh";
        note.arguments = {"-c",
                          "note=\"$MIRELO_SCRATCHDIR/transcript.md\"\n"
                          "printf -- '---\\ntitle: \"%s\"\\n---\\n\\n%s\\n' \"$TITLE\" \"$WORDS\" > \"$note\" || exit 1\n"
                          "info=\n"
                          "[ -n \"$TITLE\" ] && info=\",\\\"userInfo\\\":{\\\"summaryTitle\\\":\\\"$TITLE\\\"}\"\n"
                          "printf '{\"transcriptURL\":\"file://%s\"%s}\\n' \"$note\" \"$info\"\n"};
        note.environment["TITLE"] = title;
        note.environment["WORDS"] = words;
        note.timeoutSeconds = 30;
        stage.provider = StageProvider::externalCommand(note);
    }
    return config;
}

// A capture a companion device left in the inbox folder `inbox`: its audio, written by `write`
// under `audioName`, and its sidecar.
inline DeviceCapture dropIntoInbox(const std::filesystem::path& inbox, const std::string& audioName,
                                   const std::function<void(const std::filesystem::path&)>& write,
                                   platform::foundation::Date startedAt = platform::foundation::Date::now(),
                                   double duration = 60) {
    DeviceCapture capture;
    capture.id = platform::foundation::Uuid::random();
    capture.deviceName = "Pixel 8";
    capture.deviceModel = "phone";
    capture.startedAt = startedAt;
    capture.duration = duration;
    capture.audioFilename = audioName;
    capture.appVersion = "1.0";
    std::filesystem::create_directories(inbox);
    write(inbox / audioName);
    platform::foundation::FileIO::write(inbox / (capture.id.string() + ".json"),
                                        DeviceInbox::makeEncoder().encode(capture));
    return capture;
}

// Options on a support folder and settings file of the test's own.
inline AppController::Options testOptions(const std::filesystem::path& dir, LogLines& log) {
    AppController::Options options;
    options.supportDir = dir / "support";
    options.configFile = dir / "config.json";
    options.defaultsFile = dir / "defaults.json";
    options.log = log.sink();
    options.levelTimerInterval = std::chrono::milliseconds(20);
    options.callDetectorInterval = std::chrono::duration<double>(0.05);
    options.micWatcherDebounce = std::chrono::duration<double>(0.05);
    options.quitWaitStep = std::chrono::milliseconds(5);
    // The streams the tests' stand-in programs hold are children of the test: the program whose
    // processes are the app's own is the app's, not the test's.
    options.ownProgram = std::filesystem::path(MIRELO_BINARY_DIR) / "mirelo";
    return options;
}

inline void writeConfig(const std::filesystem::path& file, const AppConfig& config) { ConfigStore(file).save(config); }

// Spins the event loop until `condition` holds or `timeout` passes; the last answer. The limit
// only guards against a hang: a recording's processing on a machine loaded several times over
// (a parallel build beside the whole suite) has been seen to take more than 15 s.
inline bool waitFor(const std::function<bool()>& condition,
                    std::chrono::milliseconds timeout = std::chrono::milliseconds(60000)) {
    return QTest::qWaitFor(condition, static_cast<int>(timeout.count()));
}

// Spins the event loop for a while.
inline void spin(std::chrono::milliseconds length) { QTest::qWait(static_cast<int>(length.count())); }

}  // namespace mirelo::testing

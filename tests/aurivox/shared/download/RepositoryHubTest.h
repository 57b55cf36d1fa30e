#pragma once

#include <condition_variable>
#include <exception>
#include <filesystem>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "aurivox/Repo.h"
#include "aurivox/shared/download/DownloadConfig.h"
#include "aurivox/shared/download/DownloadProgress.h"
#include "aurivox/shared/download/HubTestSupport.h"
#include "aurivox/shared/download/ScriptedFileHub.h"
#include "aurivox/shared/download/SyntheticHub.h"
#include "support/ScopedEnv.h"
#include "support/TempDir.h"

namespace aurivox::testing {

// A scripted hub serving small synthetic repositories made of the Core ML stand-in's
// generated test bundles, a models folder in a temporary folder (HOME and XDG_DATA_HOME
// point there too), download settings whose retry waits are recorded instead of slept,
// and a progress recorder.
class RepositoryHubTest : public HubTest {
protected:
    static constexpr const char* diarizerRepo = "Orvella/speaker-diarization-coreml";
    static constexpr const char* diarizerCommit = "7b23770445c855750f4433b4ce4ca8ce4df580ed";
    static constexpr const char* eouRepo = "Orvella/parakeet-realtime-eou-120m-coreml";
    static constexpr const char* campPlusRepo = "Orvella/campplus-coreml";

    void SetUp() override {
        start();
        config.retryWait = recordWaits();
    }

    static std::filesystem::path testModel(const std::string& name) {
        return std::filesystem::path(AURIVOX_TEST_MODELS) / name;
    }

    // The diarizer's repository at its pinned commit: both required bundles (the embedding
    // one with a nested weight file), a root "config.json", and what the listing must
    // leave alone: "README.md" and a bundle nobody asked for.
    void serveDiarizer(const std::string& segmentation = "scale_add.mlmodelc") {
        files.putFolder(diarizerRepo, diarizerCommit, "pyannote_segmentation.mlmodelc", testModel(segmentation));
        files.putFolder(diarizerRepo, diarizerCommit, "wespeaker_v2.mlmodelc", testModel("no_metadata.mlmodelc"));
        files.put(diarizerRepo, diarizerCommit, "wespeaker_v2.mlmodelc/weights/weight.bin", patternBody(3000));
        files.put(diarizerRepo, diarizerCommit, "config.json", "{\"sampleRate\":16000}");
        files.put(diarizerRepo, diarizerCommit, "README.md", "# read me");
        files.putFolder(diarizerRepo, diarizerCommit, "unused.mlmodelc", testModel("no_metadata.mlmodelc"));
    }

    // The 160 ms end-of-utterance recognizer, served from the sub path "160ms" of a shared
    // repository whose vocabulary lies at the root.
    void serveEou() {
        for (const char* bundle : {"streaming_encoder.mlmodelc", "decoder.mlmodelc", "joint_decision.mlmodelc",
                                   "unused.mlmodelc"}) {
            files.putFolder(eouRepo, "main", std::string("160ms/") + bundle, testModel("no_metadata.mlmodelc"));
        }
        files.put(eouRepo, "main", "160ms/config.json", "{\"chunk\":160}");
        files.put(eouRepo, "main", "160ms/empty.json", "");
        files.put(eouRepo, "main", "160ms/tokens.txt", "a b c");
        files.put(eouRepo, "main", "vocab.json", "[\"a\",\"b\"]");
        files.putFolder(eouRepo, "main", "320ms/decoder.mlmodelc", testModel("no_metadata.mlmodelc"));
    }

    // The CAM++ speaker-embedding repository (revision main): its two required bundles.
    void serveCampPlus(const std::string& model = "scale_add.mlmodelc") {
        files.putFolder(campPlusRepo, "main", "CamPlusPreprocessor.mlmodelc", testModel("no_metadata.mlmodelc"));
        files.putFolder(campPlusRepo, "main", "CamPlusPlus.mlmodelc", testModel(model));
    }

    // Copies a generated test bundle into a cache folder.
    static void placeBundle(const std::filesystem::path& at, const std::string& model) {
        std::filesystem::create_directories(at.parent_path());
        std::filesystem::copy(testModel(model), at, std::filesystem::copy_options::recursive);
    }

    // Runs `load` on two threads that overlap: the hub holds the first file request until the second
    // thread has started its call. Returns each thread's error (none when it succeeded). Whether the
    // second call still finds the first one loading depends on the threads' timing; a load that lets
    // it wait must give the same outcome either way.
    std::pair<std::exception_ptr, std::exception_ptr> overlappingLoads(const std::function<void()>& load) {
        std::mutex mutex;
        std::condition_variable changed;
        bool fetching = false;
        bool released = false;
        files.onFile([&](const std::string&) {
            std::unique_lock lock(mutex);
            fetching = true;
            changed.notify_all();
            changed.wait(lock, [&] { return released; });
        });
        std::pair<std::exception_ptr, std::exception_ptr> errors;
        std::thread first([&] {
            try {
                load();
            } catch (...) {
                errors.first = std::current_exception();
            }
        });
        {
            std::unique_lock lock(mutex);
            changed.wait(lock, [&] { return fetching; });
        }
        std::thread second([&] {
            {
                std::lock_guard lock(mutex);
                released = true;
            }
            changed.notify_all();
            try {
                load();
            } catch (...) {
                errors.second = std::current_exception();
            }
        });
        first.join();
        second.join();
        files.onFile({});
        return errors;
    }

    DownloadProgress::Handler recordProgress() {
        return [this](const DownloadProgress& report) {
            std::lock_guard lock(progressMutex);
            progress.push_back(report);
        };
    }

    mirelo::testing::TempDir temp;
    mirelo::testing::ScopedEnv home{"HOME", (temp / "home").string()};
    mirelo::testing::ScopedEnv data{"XDG_DATA_HOME", (temp / "data").string()};
    std::filesystem::path models = temp / "models";
    DownloadConfig config = DownloadConfig::defaultConfig();
    SyntheticHub files{hub};
    std::mutex progressMutex;
    std::vector<DownloadProgress> progress;
};

}  // namespace aurivox::testing

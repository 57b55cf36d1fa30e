#pragma once

#include <filesystem>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <stop_token>
#include <string_view>
#include <vector>

#include "aurivox/shared/AppLogger.h"
#include "aurivox/shared/SharedLoad.h"
#include "aurivox/tts/plivet/PlivetVariant.h"
#include "platform/coreml/MLComputeUnits.h"
#include "platform/coreml/MLModel.h"

namespace aurivox {

// The loaded models of one Plivet variant: the encoder, loaded by loadIfNeeded() after the
// files are fetched (PlivetResourceDownloader), and the frame-bucket synthesizers, each loaded
// the first time a chunk needs it and kept until unload(). Every model loads with the store's
// compute units.
//
// Thread-safe: one lock guards the fields and is never held while files are fetched or models
// load. A loadIfNeeded() that arrives while another one runs waits for it and takes its outcome.
// Two requests for one new bucket may both load it; the later model stays.
//
// Errors are PlivetError: downloadFailed, modelFileNotFound, corruptedModel, durationOverflow,
// notInitialized; also the file system's errors making the default root and CancellationError.
class PlivetModelStore {
public:
    using Model = std::shared_ptr<platform::coreml::MLModel>;

    struct Bucket {
        Model model;
        int bucket = 0;
    };

    // Stores the values; loads nothing. No directory: the synthesis cache's models folder.
    PlivetModelStore(PlivetVariant variant, std::optional<std::filesystem::path> directory,
                     platform::coreml::MLComputeUnits computeUnits);

    PlivetModelStore(const PlivetModelStore&) = delete;
    PlivetModelStore& operator=(const PlivetModelStore&) = delete;

    // Fetches what is missing and loads the encoder; returns at once while it is loaded.
    void loadIfNeeded(std::stop_token stop = {});

    // The encoder; notInitialized while none is loaded.
    Model encoder() const;

    // The model of the smallest bucket not below `frames` (counts up to 256, zero and negative
    // ones included, take 256), loaded on first use. Above 2048: durationOverflow. Before
    // loadIfNeeded() found the folder: notInitialized.
    Bucket synthesizer(int frames);

    // Drops the encoder and every bucket model; the folder stays known.
    void unload();

    // The buckets whose model is loaded, ascending.
    std::vector<int> loadedBuckets() const;

    PlivetVariant variant() const { return variant_; }

private:
    void load(std::stop_token stop);
    Model loadModel(const std::filesystem::path& repoDir, std::string_view fileName) const;

    const AppLogger logger_;
    const PlivetVariant variant_;
    const std::optional<std::filesystem::path> directory_;
    const platform::coreml::MLComputeUnits computeUnits_;

    mutable std::mutex mutex_;
    SharedLoad loads_;
    Model encoderModel_;
    std::map<int, Model> bucketModels_;
    std::optional<std::filesystem::path> repoDirectory_;
};

}  // namespace aurivox

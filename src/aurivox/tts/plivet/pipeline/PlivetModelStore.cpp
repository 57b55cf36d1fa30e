/*
 * Loads models in two stages: load() fetches the files, records their folder and loads the
 * encoder, then synthesizer() uses that folder to load bucket models on demand. Both go through
 * loadModel(), which touches only constant fields and so needs no lock. Results are handed out as
 * shared pointers, which keeps a model alive for a running call even after unload().
 */
#include "aurivox/tts/plivet/pipeline/PlivetModelStore.h"

#include <exception>
#include <string>
#include <system_error>
#include <utility>

#include "aurivox/ModelNames.h"
#include "aurivox/shared/LogCategory.h"
#include "aurivox/tts/plivet/PlivetConstants.h"
#include "aurivox/tts/plivet/PlivetError.h"
#include "aurivox/tts/plivet/assets/PlivetResourceDownloader.h"
#include "platform/coreml/MLModelConfiguration.h"

namespace aurivox {

namespace fs = std::filesystem;
using platform::coreml::MLComputeUnits;

PlivetModelStore::PlivetModelStore(PlivetVariant variant, std::optional<fs::path> directory,
                                   MLComputeUnits computeUnits)
    : logger_(LogCategory::plivetModelStore),
      variant_(variant),
      directory_(std::move(directory)),
      computeUnits_(computeUnits) {}

void PlivetModelStore::loadIfNeeded(std::stop_token stop) {
    std::unique_lock lock(mutex_);
    // load() locks mutex_ itself and the mutex is not recursive, so run() takes the lock object to
    // be able to release it around the load.
    loads_.run(lock, stop, [this] { return encoderModel_ != nullptr; }, [&] { load(stop); });
}

void PlivetModelStore::load(std::stop_token stop) {
    const fs::path folder = PlivetResourceDownloader::ensureModels(variant_, directory_, {}, std::move(stop));
    {
        std::lock_guard lock(mutex_);
        // Recorded before the encoder loads: if that load throws, synthesizer() can already work
        // while encoder() still throws notInitialized.
        repoDirectory_ = folder;
    }
    Model encoder = loadModel(folder, ModelNames::Plivet::encoderFile);
    {
        std::lock_guard lock(mutex_);
        encoderModel_ = std::move(encoder);
    }
    logger_.info("Plivet " + variant_.rawValue() + " encoder loaded from " + folder.string());
}

PlivetModelStore::Model PlivetModelStore::encoder() const {
    std::lock_guard lock(mutex_);
    if (!encoderModel_) throw PlivetError::notInitialized();
    return encoderModel_;
}

PlivetModelStore::Bucket PlivetModelStore::synthesizer(int frames) {
    int bucket = 0;
    // Taking the first size that fits gives the smallest one only because frameBuckets is in
    // ascending order. With 256 as the first size, 100 frames stop there; bucket stays 0 when
    // nothing fits.
    for (const int size : PlivetConstants::frameBuckets) {
        if (size >= frames) {
            bucket = size;
            break;
        }
    }
    if (bucket == 0) throw PlivetError::durationOverflow(frames, PlivetConstants::maxFrames);
    fs::path folder;
    {
        std::lock_guard lock(mutex_);
        if (const auto found = bucketModels_.find(bucket); found != bucketModels_.end()) {
            return {found->second, bucket};
        }
        if (!repoDirectory_) throw PlivetError::notInitialized();
        // Copied out so that the slow load below runs without the lock.
        folder = *repoDirectory_;
    }
    Model model = loadModel(folder, ModelNames::Plivet::synthesizerFile(bucket));
    {
        std::lock_guard lock(mutex_);
        // Another thread may have stored this bucket in the meantime; its entry is replaced, but
        // the pointer it already returned stays valid.
        bucketModels_[bucket] = model;
    }
    logger_.info("Plivet " + variant_.rawValue() + " synthesizer bucket f" + std::to_string(bucket) + " loaded");
    return {std::move(model), bucket};
}

void PlivetModelStore::unload() {
    std::lock_guard lock(mutex_);
    // repoDirectory_ is kept, so buckets can be loaded again straight away, whereas encoder()
    // throws until loadIfNeeded() has run again.
    encoderModel_.reset();
    bucketModels_.clear();
}

std::vector<int> PlivetModelStore::loadedBuckets() const {
    std::lock_guard lock(mutex_);
    std::vector<int> buckets;
    for (const auto& entry : bucketModels_) buckets.push_back(entry.first);
    return buckets;
}

PlivetModelStore::Model PlivetModelStore::loadModel(const fs::path& repoDir, std::string_view fileName) const {
    const fs::path bundle = repoDir / fileName;
    std::error_code error;
    // Checked first so that an absent file is reported as modelFileNotFound and not as a corrupted
    // model.
    if (!fs::exists(bundle, error)) throw PlivetError::modelFileNotFound(std::string(fileName));
    platform::coreml::MLModelConfiguration configuration;
    configuration.computeUnits = computeUnits_;
    try {
        return platform::coreml::MLModel::load(bundle, configuration);
    } catch (const std::exception& failure) {
        throw PlivetError::corruptedModel(std::string(fileName), failure.what());
    }
}

}  // namespace aurivox

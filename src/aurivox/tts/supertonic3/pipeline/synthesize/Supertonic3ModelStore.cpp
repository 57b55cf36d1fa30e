/*
 * Loads the CoreML models once and hands them out to callers. loadIfNeeded() goes through the
 * shared load, and load() gets the model directory, reads the configuration, then loads the fixed
 * models and, unless the estimator is bucketed, the vector estimator. Bucketed estimators are
 * loaded by vectorEstimator() the first time their length is needed. mutex_ guards the models, the
 * directory and the configuration; slow file and model work is done outside the sections that lock
 * it here.
 */
#include "aurivox/tts/supertonic3/pipeline/synthesize/Supertonic3ModelStore.h"

#include <chrono>
#include <cstdio>
#include <exception>
#include <system_error>
#include <utility>

#include "aurivox/modelnames/Supertonic3.h"
#include "aurivox/shared/LogCategory.h"
#include "aurivox/tts/supertonic3/Supertonic3Error.h"
#include "aurivox/tts/supertonic3/assets/Supertonic3ResourceDownloader.h"
#include "platform/foundation/FileIO.h"
#include "platform/foundation/Json.h"
#include "platform/foundation/LocalizedDescription.h"

namespace aurivox {

namespace fs = std::filesystem;
namespace Supertonic3Names = ModelNames::Supertonic3;
using platform::coreml::MLComputeUnits;
using platform::coreml::MLModelConfiguration;

namespace {

using Clock = std::chrono::steady_clock;

// Only the compute units are set; everything else keeps the defaults of MLModelConfiguration.
MLModelConfiguration supertonic3Configuration(MLComputeUnits units) {
    MLModelConfiguration config;
    config.computeUnits = units;
    return config;
}

// The error_code form does not throw, so a path that cannot be examined counts as absent. It
// accepts directories as well as plain files.
bool present(const fs::path& path) {
    std::error_code ignored;
    return fs::exists(path, ignored);
}

}  // namespace

// Only stores the settings. Until a load has put them in place, the accessors of the fixed models
// throw notInitialized.
Supertonic3ModelStore::Supertonic3ModelStore(std::optional<fs::path> directory, MLComputeUnits computeUnits,
                                             Supertonic3VectorEstimator vectorEstimator)
    : logger_(LogCategory::supertonic3ModelStore),
      directory_(std::move(directory)),
      computeUnits_(computeUnits),
      veOption_(vectorEstimator) {}

void Supertonic3ModelStore::loadIfNeeded(std::stop_token stop) {
    std::unique_lock lock(mutex_);
    // The load keeps each model itself as soon as it loaded.
    sharedLoad_.run(lock, stop, [&] { return textEncoderModel_ != nullptr; }, [&] { load(stop); });
}

void Supertonic3ModelStore::load(std::stop_token stop) {
    // Within load() the stop token goes to this step alone, so a stop requested later does not
    // interrupt the model loads below.
    const fs::path repository =
        Supertonic3ResourceDownloader::ensureModels(directory_, veOption_.downloadVariant(), {}, std::move(stop));
    {
        std::lock_guard lock(mutex_);
        // Set before any model loads, so repoDir() and unicodeIndexerURL() work even if a model
        // then fails.
        repoDirectory_ = repository;
    }
    readConfig(repository);

    logger_.info("Loading Supertonic-3 CoreML models from " + repository.string() + "\u2026");
    const auto start = Clock::now();
    const MLModelConfiguration shared = supertonic3Configuration(computeUnits_);
    // Each model is kept as soon as it loaded; a failure leaves the earlier ones in place.
    const std::pair<std::string_view, Model Supertonic3ModelStore::*> fixed[] = {
        {Supertonic3Names::textEncoderFile, &Supertonic3ModelStore::textEncoderModel_},
        {Supertonic3Names::durationPredictorFile, &Supertonic3ModelStore::durationPredictorModel_},
        {Supertonic3Names::vocoderFile, &Supertonic3ModelStore::vocoderModel_},
    };
    // The table pairs each file with the member that receives it. Loading happens before the lock
    // is taken, so other threads can use the accessors meanwhile and wait only for the assignment.
    for (const auto& [fileName, field] : fixed) {
        Model model = loadModel(repository, std::string(fileName), shared);
        std::lock_guard lock(mutex_);
        this->*field = std::move(model);
    }

    // In bucketed mode nothing is loaded here, as the right file depends on a latent length not
    // yet known.
    if (veOption_.kind() != Supertonic3VectorEstimator::Kind::aneBucketed) {
        const bool dynamic = veOption_.kind() == Supertonic3VectorEstimator::Kind::dynamic;
        // The quantization is dereferenced unchecked, so a dynamic estimator must carry one.
        const std::string fileName =
            dynamic ? Supertonic3Names::vectorEstimatorFile(veOption_.quantization()->rawValue(), std::nullopt)
                    : std::string(Supertonic3Names::vectorEstimatorFile());
        // The dynamic estimator asks for CPU and GPU whatever the store's setting, except that
        // CPU-only is respected. The other kind uses the store's units unchanged.
        Model model =
            loadModel(repository, fileName,
                      supertonic3Configuration(dynamic ? estimatorUnits(MLComputeUnits::cpuAndGPU) : computeUnits_));
        std::lock_guard lock(mutex_);
        vectorEstimatorModel_ = std::move(model);
    }

    char elapsed[32];
    // The clock started after the directory and configuration steps, so the figure covers model
    // loading only.
    std::snprintf(elapsed, sizeof elapsed, "%.2f", std::chrono::duration<double>(Clock::now() - start).count());
    logger_.info("Supertonic-3 models loaded in " + std::string(elapsed) + "s");
}

// Never makes a load fail: a missing file is passed over silently, and one that cannot be read or
// decoded is logged.
void Supertonic3ModelStore::readConfig(const fs::path& repoDirectory) {
    const fs::path file = repoDirectory / Supertonic3Names::configFile;
    if (!present(file)) return;
    try {
        Supertonic3Config read = Supertonic3Config::fromJson(platform::foundation::JsonText::parse(
            platform::foundation::FileIO::read(file)));
        std::lock_guard lock(mutex_);
        // Reached only once the whole file has been decoded, so a failure leaves config_ as it was
        // and never half filled.
        config_ = read;
    } catch (...) {
        logger_.warning("Failed to decode tts.json (" +
                        platform::foundation::localizedDescription(std::current_exception()) +
                        "); using compile-time defaults");
    }
}

Supertonic3ModelStore::Model Supertonic3ModelStore::loadModel(const fs::path& repoDirectory,
                                                              const std::string& fileName,
                                                              const MLModelConfiguration& configuration) const {
    const fs::path bundle = repoDirectory / fileName;
    // Checked apart from the load so a missing file and one that will not load give different
    // errors.
    if (!present(bundle)) throw Supertonic3Error::modelFileNotFound(fileName);
    Model model;
    try {
        model = platform::coreml::MLModel::load(bundle, configuration);
    } catch (...) {
        // Whatever the load throws becomes corruptedModel, with the original description kept in
        // the message.
        throw Supertonic3Error::corruptedModel(fileName,
                                               platform::foundation::localizedDescription(std::current_exception()));
    }
    logger_.info("Loaded " + fileName);
    return model;
}

// A store set to CPU only overrides the estimator's preference; any other setting gives way to it.
MLComputeUnits Supertonic3ModelStore::estimatorUnits(MLComputeUnits preferred) const {
    return computeUnits_ == MLComputeUnits::cpuOnly ? MLComputeUnits::cpuOnly : preferred;
}

// Returned by value under the lock, so the caller has its own handle, and a later unload() resets
// only the store's.
Supertonic3ModelStore::Model Supertonic3ModelStore::textEncoder() const {
    std::lock_guard lock(mutex_);
    if (!textEncoderModel_) throw Supertonic3Error::notInitialized();
    return textEncoderModel_;
}

// Models are stored one at a time, so during a load this can still throw while textEncoder()
// already succeeds.
Supertonic3ModelStore::Model Supertonic3ModelStore::durationPredictor() const {
    std::lock_guard lock(mutex_);
    if (!durationPredictorModel_) throw Supertonic3Error::notInitialized();
    return durationPredictorModel_;
}

Supertonic3ModelStore::Model Supertonic3ModelStore::vocoder() const {
    std::lock_guard lock(mutex_);
    if (!vocoderModel_) throw Supertonic3Error::notInitialized();
    return vocoderModel_;
}

// Returns the model with the length it is to be run at: the requested length for a single
// estimator, the bucket's length for a bucketed one.
Supertonic3ModelStore::VectorEstimatorChoice Supertonic3ModelStore::vectorEstimator(std::int64_t latentLength) {
    if (veOption_.kind() != Supertonic3VectorEstimator::Kind::aneBucketed) {
        std::lock_guard lock(mutex_);
        if (!vectorEstimatorModel_) throw Supertonic3Error::notInitialized();
        return {vectorEstimatorModel_, latentLength};
    }

    std::optional<std::int64_t> bucket;
    // Takes the first bucket that is long enough, which is the smallest only because the list is
    // in ascending order. If the buckets were 100 and 200, a length of 150 would get 200.
    for (const int length : Supertonic3Names::aneBuckets) {
        if (length >= latentLength) {
            bucket = length;
            break;
        }
    }
    if (!bucket) {
        throw Supertonic3Error::inferenceFailed(
            "vector_estimator", "latent length " + std::to_string(latentLength) + " exceeds largest fixed-shape bucket " +
                                    std::to_string(Supertonic3Names::aneBuckets.back()) +
                                    "; use a dynamic VectorEstimator");
    }

    fs::path repository;
    {
        // Looks up the bucket and copies the path in one locked section, then lets go, so loading
        // a new bucket does not hold up the other accessors.
        std::lock_guard lock(mutex_);
        if (const auto found = bucketModels_.find(*bucket); found != bucketModels_.end()) {
            return {found->second, *bucket};
        }
        if (!repoDirectory_) throw Supertonic3Error::notInitialized();
        repository = *repoDirectory_;
    }
    // As with the dynamic kind, the option must carry a quantization, since it is part of the file
    // name.
    const std::string fileName =
        Supertonic3Names::vectorEstimatorFile(veOption_.quantization()->rawValue(), static_cast<int>(*bucket));
    Model model =
        loadModel(repository, fileName, supertonic3Configuration(estimatorUnits(MLComputeUnits::cpuAndNeuralEngine)));
    std::lock_guard lock(mutex_);
    // Two chunks that asked at once both loaded it; the first one kept serves both from now on.
    const auto [kept, inserted] = bucketModels_.emplace(*bucket, std::move(model));
    return {kept->second, *bucket};
}

// unload() does not clear the directory, so this goes on working afterwards.
fs::path Supertonic3ModelStore::repoDir() const {
    std::lock_guard lock(mutex_);
    if (!repoDirectory_) throw Supertonic3Error::notInitialized();
    return *repoDirectory_;
}

fs::path Supertonic3ModelStore::unicodeIndexerURL() const { return repoDir() / Supertonic3Names::unicodeIndexerFile; }

// Clearing the text encoder also makes the check in loadIfNeeded() fail, so the next call loads
// again. The directory and configuration stay, so a bucketed estimator can be loaded again on
// demand even before that.
void Supertonic3ModelStore::unload() {
    std::lock_guard lock(mutex_);
    textEncoderModel_.reset();
    durationPredictorModel_.reset();
    vectorEstimatorModel_.reset();
    bucketModels_.clear();
    vocoderModel_.reset();
}

// A copy, so a later load cannot change it in the caller's hands. Before a successful readConfig()
// it holds the values config_ started with.
Supertonic3Config Supertonic3ModelStore::config() const {
    std::lock_guard lock(mutex_);
    return config_;
}

std::vector<Supertonic3ModelStore::Model> Supertonic3ModelStore::loadedModels() const {
    std::lock_guard lock(mutex_);
    std::vector<Model> models;
    // Models not loaded are skipped, so the list may be empty or partial. The bucket models follow
    // the four single ones.
    for (const Model& model : {textEncoderModel_, durationPredictorModel_, vocoderModel_, vectorEstimatorModel_}) {
        if (model) models.push_back(model);
    }
    for (const auto& [length, model] : bucketModels_) models.push_back(model);
    return models;
}

}  // namespace aurivox

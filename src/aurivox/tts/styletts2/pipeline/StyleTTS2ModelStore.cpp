/*
 * Turns model files on disk into loaded Core ML models and hands them out as shared pointers.
 * loadIfNeeded() runs load() through loads_; load() records the model folder, then fills models_
 * slot by slot from the stageFiles table, and the stage accessors read those slots. bucketModel()
 * serves longer inputs from its own maps and needs the folder that load() recorded. The fields
 * that change are touched under mutex_ alone, in short scopes that end before a fetch or a model
 * load begins.
 */
#include "aurivox/tts/styletts2/pipeline/StyleTTS2ModelStore.h"

#include <chrono>
#include <cstdio>
#include <string>
#include <system_error>

#include "aurivox/modelnames/StyleTTS2.h"
#include "aurivox/shared/LogCategory.h"
#include "aurivox/tts/styletts2/StyleTTS2Constants.h"
#include "aurivox/tts/styletts2/StyleTTS2Error.h"
#include "aurivox/tts/styletts2/assets/StyleTTS2ResourceDownloader.h"
#include "platform/coreml/MLModelConfiguration.h"

namespace aurivox {

namespace fs = std::filesystem;
namespace StyleTTS2Names = ModelNames::StyleTTS2;
using platform::coreml::MLComputeUnits;
using platform::coreml::MLModel;

namespace {

using Clock = std::chrono::steady_clock;

// The error_code overload does not throw on a file-system error: a path that cannot be examined
// counts as absent, and loadModel() then reports modelFileNotFound.
bool styleTts2ModelStorePresent(const fs::path& path) {
    std::error_code error;
    return fs::exists(path, error);
}

// Bucket 128 gives the stem followed by "_t128.mlmodelc". loadModel() looks for exactly this name,
// so it has to agree with what ensureBucket() puts in the folder.
std::string bucketFile(bool sampler, int bucket) {
    const std::string_view stem = sampler ? StyleTTS2Names::fusedDiffusionSampler : StyleTTS2Names::bert;
    return std::string(stem) + "_t" + std::to_string(bucket) + ".mlmodelc";
}

// A std::map iterates in key order, so the list comes out ascending without a sort. The map is
// read in place, so the caller must hold mutex_.
std::vector<int> bucketsOf(const std::map<int, StyleTTS2ModelStore::Model>& models) {
    std::vector<int> buckets;
    for (const auto& entry : models) buckets.push_back(entry.first);
    return buckets;
}

}  // namespace

// The default models in load order, each with the processors its stage suits.
const StyleTTS2ModelStore::StageFile StyleTTS2ModelStore::stageFiles[stageCount] = {
    {Stage::textEncoder, StyleTTS2Names::textEncoderFile, MLComputeUnits::cpuOnly},
    {Stage::bert, StyleTTS2Names::bertFile, MLComputeUnits::all},
    {Stage::refEncoder, StyleTTS2Names::refEncoderFile, MLComputeUnits::cpuAndGPU},
    {Stage::sampler, StyleTTS2Names::fusedDiffusionSamplerFile, MLComputeUnits::all},
    {Stage::durationPredictor, StyleTTS2Names::durationPredictorFile, MLComputeUnits::cpuOnly},
    {Stage::f0nHarSource, StyleTTS2Names::fusedF0nHarSourceFile, MLComputeUnits::cpuOnly},
    {Stage::decoderPre, StyleTTS2Names::decoderPreFile, MLComputeUnits::cpuAndNeuralEngine},
    {Stage::decoderUpsample, StyleTTS2Names::decoderUpsampleFile, MLComputeUnits::cpuOnly},
};

StyleTTS2ModelStore::StyleTTS2ModelStore(std::optional<fs::path> directory, MLComputeUnits computeUnits)
    : logger_(LogCategory::styleTTS2ModelStore), directory_(std::move(directory)), computeUnits_(computeUnits) {}

// Only a cpuOnly store overrides the table. With any other setting the stage's own units stand: a
// store made with cpuAndGPU still loads the text encoder cpuOnly and BERT with all.
MLComputeUnits StyleTTS2ModelStore::effective(MLComputeUnits units) const {
    return computeUnits_ == MLComputeUnits::cpuOnly ? MLComputeUnits::cpuOnly : units;
}

// The caller must already hold mutex_; locking it again here would deadlock, as std::mutex is not
// recursive. A single empty slot makes the answer false, so a partial load counts as not loaded.
bool StyleTTS2ModelStore::isLoadedLocked() const {
    for (const auto& model : models_) {
        if (!model) return false;
    }
    return true;
}

void StyleTTS2ModelStore::loadIfNeeded(std::stop_token stop) {
    std::unique_lock lock(mutex_);
    // The two callbacks need opposite lock states: the check reads models_ without locking, while
    // load() takes mutex_ itself and so must run with it released.
    loads_.run(lock, stop, [this] { return isLoadedLocked(); }, [&] { load(stop); });
}

void StyleTTS2ModelStore::load(std::stop_token stop) {
    const fs::path folder = StyleTTS2ResourceDownloader::ensureDefaultModels(directory_, {}, stop);
    {
        // The folder is recorded before any model loads, so repoDir() and the bucket models are
        // available even when a default model then fails to load.
        std::lock_guard lock(mutex_);
        repoDirectory_ = folder;
    }
    logger_.info("Loading StyleTTS2 CoreML models from " + folder.string() + "\u2026");
    // The clock starts after the fetch, so the logged time covers loading alone.
    const auto start = Clock::now();
    for (const auto& entry : stageFiles) {
        const auto index = static_cast<std::size_t>(entry.stage);
        {
            std::lock_guard lock(mutex_);
            // Slots filled by an earlier, failed load are skipped. If the fifth model failed, the
            // next call passes over four and resumes with the duration predictor.
            if (models_[index]) continue;
        }
        // Each model is kept as soon as it loads; a failure stops the loop.
        Model model = loadModel(folder, entry.file, entry.units);
        std::lock_guard lock(mutex_);
        models_[index] = std::move(model);
    }
    char elapsed[64];
    std::snprintf(elapsed, sizeof elapsed, "%.2f", std::chrono::duration<double>(Clock::now() - start).count());
    logger_.info(std::string("StyleTTS2 default models loaded in ") + elapsed + "s");
}

StyleTTS2ModelStore::Model StyleTTS2ModelStore::loadModel(const fs::path& folder, std::string_view file,
                                                          MLComputeUnits units) const {
    const fs::path bundle = folder / file;
    // Checked apart from the load so that a missing bundle is told from one that is there but does
    // not load.
    if (!styleTts2ModelStorePresent(bundle)) throw StyleTTS2Error::modelFileNotFound(std::string(file));
    platform::coreml::MLModelConfiguration configuration;
    configuration.computeUnits = effective(units);
    Model model;
    try {
        model = MLModel::load(bundle, configuration);
    } catch (const std::exception& error) {
        // Any standard exception from the load ends up as corruptedModel, whatever its cause; the
        // original text is carried along to tell causes apart.
        throw StyleTTS2Error::corruptedModel(std::string(file), error.what());
    }
    logger_.info("Loaded " + std::string(file));
    return model;
}

// The shared pointer is copied under the lock, so the caller's model stays alive even if unload()
// empties the slot right afterwards.
StyleTTS2ModelStore::Model StyleTTS2ModelStore::stageModel(Stage stage) const {
    std::lock_guard lock(mutex_);
    const auto& model = models_[static_cast<std::size_t>(stage)];
    if (!model) throw StyleTTS2Error::notInitialized();
    return model;
}

StyleTTS2ModelStore::Model StyleTTS2ModelStore::textEncoder() const { return stageModel(Stage::textEncoder); }
StyleTTS2ModelStore::Model StyleTTS2ModelStore::bert() const { return stageModel(Stage::bert); }
StyleTTS2ModelStore::Model StyleTTS2ModelStore::refEncoder() const { return stageModel(Stage::refEncoder); }
StyleTTS2ModelStore::Model StyleTTS2ModelStore::fusedDiffusionSampler() const { return stageModel(Stage::sampler); }
StyleTTS2ModelStore::Model StyleTTS2ModelStore::durationPredictor() const {
    return stageModel(Stage::durationPredictor);
}
StyleTTS2ModelStore::Model StyleTTS2ModelStore::fusedF0nHarSource() const { return stageModel(Stage::f0nHarSource); }
StyleTTS2ModelStore::Model StyleTTS2ModelStore::decoderPre() const { return stageModel(Stage::decoderPre); }
StyleTTS2ModelStore::Model StyleTTS2ModelStore::decoderUpsample() const { return stageModel(Stage::decoderUpsample); }

// Taking the first match gives the smallest bucket only while bucketTokenSizes is ascending. A
// count of 64 gives 64, and 65 gives 128.
int StyleTTS2ModelStore::resolveBucket(std::int64_t tokenCount) {
    for (const int bucket : StyleTTS2Constants::bucketTokenSizes) {
        if (bucket >= tokenCount) return bucket;
    }
    throw StyleTTS2Error::noBucketAvailable(tokenCount);
}

StyleTTS2ModelStore::Model StyleTTS2ModelStore::bertModel(std::int64_t tokenCount, std::stop_token stop) {
    return bucketModel(tokenCount, false, stop);
}

StyleTTS2ModelStore::Model StyleTTS2ModelStore::samplerModel(std::int64_t tokenCount, std::stop_token stop) {
    return bucketModel(tokenCount, true, stop);
}

StyleTTS2ModelStore::Model StyleTTS2ModelStore::bucketModel(std::int64_t tokenCount, bool sampler,
                                                            std::stop_token stop) {
    // Comes first because the default models need neither the folder nor a fetch. With the default
    // of 57 tokens, a count of 57 stops here and 58 goes on to bucket 64.
    if (tokenCount <= StyleTTS2Constants::defaultBertTokens) return stageModel(sampler ? Stage::sampler : Stage::bert);
    const int bucket = resolveBucket(tokenCount);
    fs::path folder;
    {
        std::lock_guard lock(mutex_);
        const auto& map = sampler ? bucketSamplerModels_ : bucketBertModels_;
        if (const auto found = map.find(bucket); found != map.end()) return found->second;
        if (!repoDirectory_) throw StyleTTS2Error::notInitialized();
        // Copied so that the lock can be released before the slow fetch and load below.
        folder = *repoDirectory_;
    }
    // This call covers both files of the bucket, but only the requested kind is loaded here; the
    // other is loaded when its own accessor asks for it.
    StyleTTS2ResourceDownloader::ensureBucket(bucket, folder, stop);
    Model model = loadModel(folder, bucketFile(sampler, bucket), MLComputeUnits::all);
    // The map is not searched again: if another caller stored this bucket meanwhile, its entry is
    // replaced, and that caller's own pointer keeps the earlier model alive.
    std::lock_guard lock(mutex_);
    (sampler ? bucketSamplerModels_ : bucketBertModels_)[bucket] = model;
    return model;
}

fs::path StyleTTS2ModelStore::repoDir() const {
    std::lock_guard lock(mutex_);
    if (!repoDirectory_) throw StyleTTS2Error::notInitialized();
    return *repoDirectory_;
}

// Drops only the store's references; a model still held by a caller lives until that caller lets
// go. As the folder is kept, bucket models can be loaded again straight away, whereas the default
// ones throw notInitialized until the next loadIfNeeded().
void StyleTTS2ModelStore::unload() {
    std::lock_guard lock(mutex_);
    for (auto& model : models_) model.reset();
    bucketBertModels_.clear();
    bucketSamplerModels_.clear();
}

std::vector<int> StyleTTS2ModelStore::loadedBertBuckets() const {
    std::lock_guard lock(mutex_);
    return bucketsOf(bucketBertModels_);
}

std::vector<int> StyleTTS2ModelStore::loadedSamplerBuckets() const {
    std::lock_guard lock(mutex_);
    return bucketsOf(bucketSamplerModels_);
}

}  // namespace aurivox

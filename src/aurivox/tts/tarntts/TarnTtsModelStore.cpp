/*
 * Fetches the TarnTTS files, loads the models and hands them out. loadAll() settles the model
 * folder first, then loads encoder, decoder and tokenizer in that order; a vocoder is loaded when
 * vocoder() is first asked for it. File access runs without mutex_, which is taken just to read or
 * replace members, so the getters stay quick during a load. textEncoder(), fmDecoder() and
 * tokenizer() throw notInitialized while their part is absent.
 */
#include "aurivox/tts/tarntts/TarnTtsModelStore.h"

#include <chrono>
#include <cstdio>
#include <system_error>
#include <utility>

#include "aurivox/modelnames/TarnTts.h"
#include "aurivox/shared/LogCategory.h"
#include "aurivox/tts/tarntts/TarnTtsConstants.h"
#include "aurivox/tts/tarntts/TarnTtsError.h"
#include "aurivox/tts/tarntts/TarnTtsResourceDownloader.h"
#include "platform/foundation/LocalizedDescription.h"

namespace aurivox {

namespace fs = std::filesystem;
namespace TarnTtsNames = ModelNames::TarnTts;
using platform::coreml::MLComputeUnits;
using platform::coreml::MLModel;
using platform::coreml::MLModelConfiguration;

namespace {

MLModelConfiguration tarnTtsConfiguration(MLComputeUnits units) {
    MLModelConfiguration config;
    config.computeUnits = units;
    return config;
}

}  // namespace

TarnTtsModelStore::TarnTtsModelStore(std::optional<fs::path> directory, std::string variant,
                                     std::optional<MLComputeUnits> computeUnitsOverride)
    : logger_(LogCategory::tarnTtsModelStore),
      directory_(std::move(directory)),
      computeUnitsOverride_(computeUnitsOverride),
      variant_(std::move(variant)) {}

void TarnTtsModelStore::loadIfNeeded(const DownloadProgress::Handler& progressHandler, std::stop_token stop) {
    std::unique_lock lock(mutex_);
    // loadAll() locks mutex_ itself, and the mutex is not recursive, so it must be entered with
    // this lock released; run() is given the lock for that.
    load_.run(lock, stop, [&] { return textEncoderModel_ != nullptr; }, [&] { loadAll(progressHandler, stop); });
}

void TarnTtsModelStore::loadAll(const DownloadProgress::Handler& progressHandler, std::stop_token stop) {
    const fs::path repoDir =
        TarnTtsResourceDownloader::ensureModels(directory_, variant_, progressHandler, std::move(stop));
    {
        std::lock_guard lock(mutex_);
        // Recorded before the models load, because vocoder() builds its paths from it.
        repoDirectory_ = repoDir;
    }
    logger_.info("Loading TarnTTS CoreML models (" + variant_ + "/) from " + repoDir.string() + "\u2026");
    // Started after the download, so the logged time covers loading alone.
    const auto start = std::chrono::steady_clock::now();

    // An override wins; otherwise aneVariant runs on CPU and Neural Engine and other variants on
    // CPU and GPU. Encoder and decoder share the choice.
    const MLComputeUnits units = computeUnitsOverride_.value_or(
        variant_ == TarnTtsNames::aneVariant ? MLComputeUnits::cpuAndNeuralEngine : MLComputeUnits::cpuAndGPU);
    const MLModelConfiguration config = tarnTtsConfiguration(units);

    // Each part is kept as soon as it loads; a failure leaves the earlier ones loaded.
    Model encoder = load(repoDir, TarnTtsNames::textEncoderFile(variant_), config);
    {
        std::lock_guard lock(mutex_);
        textEncoderModel_ = std::move(encoder);
    }
    Model decoder = load(repoDir, TarnTtsNames::fmDecoderFile(variant_), config);
    {
        std::lock_guard lock(mutex_);
        fmDecoderModel_ = std::move(decoder);
    }
    // Built in a local first: if reading the token file throws, loadedTokenizer_ is untouched.
    TarnTtsTokenizer tokenizer(repoDir / TarnTtsNames::tokensFile);
    {
        std::lock_guard lock(mutex_);
        loadedTokenizer_ = std::move(tokenizer);
    }

    char seconds[32];
    std::snprintf(seconds, sizeof seconds, "%.2f",
                  std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    logger_.info(std::string("TarnTTS models loaded in ") + seconds + "s");
}

TarnTtsModelStore::Model TarnTtsModelStore::load(const fs::path& repoDir, const std::string& fileName,
                                                 const MLModelConfiguration& config) const {
    const fs::path url = repoDir / fileName;
    std::error_code ignored;
    // This overload reports through the error_code instead of throwing, so a path that cannot be
    // examined counts as missing. Testing first keeps a missing file apart from one that is there
    // but fails to load, which becomes corruptedModel.
    if (!fs::exists(url, ignored)) throw TarnTtsError::modelFileNotFound(fileName);
    Model model;
    try {
        model = MLModel::load(url, config);
    } catch (...) {
        throw TarnTtsError::corruptedModel(fileName,
                                           platform::foundation::localizedDescription(std::current_exception()));
    }
    logger_.info("Loaded " + fileName);
    return model;
}

TarnTtsModelStore::Model TarnTtsModelStore::textEncoder() const {
    std::lock_guard lock(mutex_);
    // Checked and copied under one lock, so unload() on another thread cannot clear the member in
    // between.
    if (!textEncoderModel_) throw TarnTtsError::notInitialized();
    return textEncoderModel_;
}

TarnTtsModelStore::Model TarnTtsModelStore::fmDecoder() const {
    std::lock_guard lock(mutex_);
    if (!fmDecoderModel_) throw TarnTtsError::notInitialized();
    return fmDecoderModel_;
}

TarnTtsTokenizer TarnTtsModelStore::tokenizer() const {
    std::lock_guard lock(mutex_);
    if (!loadedTokenizer_) throw TarnTtsError::notInitialized();
    // Returned by value: a reference would dangle once unload() resets the optional.
    return *loadedTokenizer_;
}

TarnTtsModelStore::Model TarnTtsModelStore::vocoder(std::int64_t bucket) {
    fs::path repoDir;
    {
        std::lock_guard lock(mutex_);
        if (const auto found = vocoderModels_.find(bucket); found != vocoderModels_.end()) return found->second;
        if (!repoDirectory_) throw TarnTtsError::notInitialized();
        // Copied out under the lock, since the load below runs without it.
        repoDir = *repoDirectory_;
    }
    // The vocoders are shared by both variants and run on the GPU unless overridden.
    const MLModelConfiguration config = tarnTtsConfiguration(computeUnitsOverride_.value_or(MLComputeUnits::cpuAndGPU));
    // The first entry of vocoderBuckets selects the 282 file and any other value the 555 file, so
    // the argument is expected to be a listed bucket.
    const std::string file(bucket == TarnTtsConstants::vocoderBuckets.front() ? TarnTtsNames::vocoder282File
                                                                              : TarnTtsNames::vocoder555File);
    Model model = load(repoDir, file, config);
    std::lock_guard lock(mutex_);
    // Two first requests for one bucket may both load; the first model recorded serves both.
    return vocoderModels_.try_emplace(bucket, std::move(model)).first->second;
}

// repoDirectory_ stays set, so vocoder() can load again after this, while the encoder, decoder and
// tokenizer need another loadIfNeeded().
void TarnTtsModelStore::unload() {
    std::lock_guard lock(mutex_);
    textEncoderModel_.reset();
    fmDecoderModel_.reset();
    vocoderModels_.clear();
    loadedTokenizer_.reset();
}

std::optional<fs::path> TarnTtsModelStore::repoDirectory() const {
    std::lock_guard lock(mutex_);
    // Empty until ensureModels() has first succeeded, and still set after unload().
    return repoDirectory_;
}

}  // namespace aurivox

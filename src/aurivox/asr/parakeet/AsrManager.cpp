/*
 * Holds the models, vocabulary and punctuation ids of a recognizer and prepares its inputs and
 * text. Models arrive through the constructor or loadModels, both of which go through takeOver,
 * and leave through cleanup. State that can change is read and written under one mutex, and
 * readers receive copies or shared handles, so work with them continues outside the lock. Cache
 * warming and clearing go through the task runner and act on an array cache shared beyond this
 * manager.
 */
#include "aurivox/asr/parakeet/AsrManager.h"

#include <thread>

#include "aurivox/asr/parakeet/TdtDecoderV3.h"
#include "aurivox/shared/ASRConstants.h"
#include "aurivox/shared/MLArrayCache.h"
#include "platform/coreml/MLDictionaryFeatureProvider.h"

namespace aurivox {

using platform::coreml::MLFeatureValue;
using platform::coreml::MLMultiArray;
using platform::coreml::MLMultiArrayDataType;
using platform::coreml::MLMultiArrayPtr;

namespace {

// Stands in until models are taken over, when ids looked up in their vocabulary replace it.
std::unordered_set<int> defaultPunctuationIds() {
    const auto& tokens = ASRConstants::punctuationTokens();
    return {tokens.begin(), tokens.end()};
}


}  // namespace

// An empty runner is replaced by one that starts a detached thread per task. The environment is
// kept by address, so it must outlive the manager and the clones made from it.
AsrManager::AsrManager(ASRConfig config, const std::optional<AsrModels>& models, TaskRunner runner,
                       const platform::foundation::Environment& environment)
    : config_(std::move(config)),
      runner_(runner ? std::move(runner) : TaskRunner([](std::function<void()> task) { std::thread(std::move(task)).detach(); })),
      environment_(&environment),
      punctuationTokenIds_(defaultPunctuationIds()) {
    if (models) takeOver(*models);
    // Allocates arrays of the recurring input and decoder-state shapes ahead of the first call.
    // The task captures nothing from the manager, so it does not depend on the manager's lifetime.
    runner_([] {
        sharedMLArrayCache().prewarm({{{1, ASRConstants::maxModelSamples}, MLMultiArrayDataType::float32},
                                      {{1}, MLMultiArrayDataType::int32},
                                      {{2, 1, ASRConstants::decoderHiddenSize}, MLMultiArrayDataType::float32}});
    });
    // Captures a copy of the emitter handle, not `this`, because the task may run later on another
    // thread.
    runner_([emitter = progressEmitter_] { emitter->ensureSession(); });
}

// The vocabulary copy and the punctuation lookup are done before locking, to keep the lock short.
// All fields then change under a single lock, so loaded() cannot see the models of one set with
// the vocabulary of another.
void AsrManager::takeOver(const AsrModels& models) {
    auto vocabulary = std::make_shared<const Vocabulary>(models.vocabulary);
    auto punctuation = ASRConstants::punctuationTokenIds(*vocabulary);
    const std::lock_guard lock(mutex_);
    asrModels_ = models;
    preprocessorModel_ = models.preprocessor;
    encoderModel_ = models.encoder;
    decoderModel_ = models.decoder;
    jointModel_ = models.joint;
    vocabulary_ = std::move(vocabulary);
    punctuationTokenIds_ = std::move(punctuation);
}

// The handle is copied under the lock; a caller holding it can go on using the model after cleanup
// has dropped the manager's own.
AsrManager::ModelPtr AsrManager::preprocessorModel() const {
    const std::lock_guard lock(mutex_);
    return preprocessorModel_;
}
AsrManager::ModelPtr AsrManager::encoderModel() const {
    const std::lock_guard lock(mutex_);
    return encoderModel_;
}
AsrManager::ModelPtr AsrManager::decoderModel() const {
    const std::lock_guard lock(mutex_);
    return decoderModel_;
}
AsrManager::ModelPtr AsrManager::jointModel() const {
    const std::lock_guard lock(mutex_);
    return jointModel_;
}
std::optional<AsrModels> AsrManager::asrModels() const {
    const std::lock_guard lock(mutex_);
    return asrModels_;
}

int AsrManager::decoderLayerCount() const {
    const auto version = modelVersion();
    return version ? decoderLayers(*version) : 2;
}

std::optional<AsrModelVersion> AsrManager::modelVersion() const {
    const std::lock_guard lock(mutex_);
    if (!asrModels_) return std::nullopt;
    return asrModels_->version;
}

// An override in the configuration wins. Otherwise context is on, also while no models are loaded,
// and off only for the v3 family.
bool AsrManager::melChunkContext() const {
    if (const auto forced = config_.melChunkContextOverride()) return *forced;
    const auto version = modelVersion();
    return !(version && isV3Family(*version));
}

// Copies the whole table on each call; code inside the class takes the shared pointer instead, as
// convertTokensToText does.
AsrManager::Vocabulary AsrManager::vocabulary() const {
    const std::lock_guard lock(mutex_);
    return *vocabulary_;
}

std::unordered_set<int> AsrManager::punctuationTokenIds() const {
    const std::lock_guard lock(mutex_);
    return punctuationTokenIds_;
}

// Created on first use and then reused, which is why even this read needs the lock.
platform::coreml::MLPredictionOptions AsrManager::predictionOptions() const {
    const std::lock_guard lock(mutex_);
    if (!predictionOptions_) predictionOptions_ = platform::coreml::MLPredictionOptions{};
    return *predictionOptions_;
}

// One consistent snapshot for a whole transcription, unaffected by a later loadModels or cleanup.
// predictionOptions() locks the same mutex, so it has to be called before the lock is taken here.
AsrManager::Loaded AsrManager::loaded() const {
    const auto options = predictionOptions();
    const std::lock_guard lock(mutex_);
    return {preprocessorModel_, encoderModel_, decoderModel_, jointModel_, asrModels_, vocabulary_,
            punctuationTokenIds_, options};
}

// Null when no models are loaded. The clone shares the runner and environment but goes through the
// constructor, so it builds its own vocabulary and schedules the prewarming again.
std::unique_ptr<AsrManager> AsrManager::makeWorkerClone() const {
    const auto models = asrModels();
    if (!models) return nullptr;
    return std::make_unique<AsrManager>(config_, models, runner_, *environment_);
}

std::shared_ptr<ProgressStream> AsrManager::transcriptionProgressStream() { return progressEmitter_->ensureSession(); }

// Decoder and joint are required in every case; the encoder is not asked for with tdtCtc110m,
// where the preprocessor is enough.
bool AsrManager::isAvailable() const {
    const std::lock_guard lock(mutex_);
    if (!decoderModel_ || !jointModel_) return false;
    if (!asrModels_ || asrModels_->version == AsrModelVersion::tdtCtc110m) return preprocessorModel_ != nullptr;
    return preprocessorModel_ && encoderModel_;
}

void AsrManager::loadModels(const AsrModels& models) {
    logger_.info("Loading AsrManager with provided models");
    takeOver(models);
    logger_.info("AsrManager loaded successfully with provided models");
}

// Writes element 0 only, which fills the array completely just for shapes with a single element,
// such as {1}.
MLMultiArrayPtr AsrManager::createScalarArray(int value, const std::vector<std::int64_t>& shape,
                                              MLMultiArrayDataType dataType) {
    auto array = MLMultiArray::make(shape, dataType);
    array->setValue(0, value);
    return array;
}

std::shared_ptr<platform::coreml::MLFeatureProvider> AsrManager::preparePreprocessorInput(
    const std::vector<float>& samples, std::optional<int> actualLength) {
    const auto n = static_cast<std::int64_t>(samples.size());
    auto audio = sharedMLArrayCache().getArray({1, n}, MLMultiArrayDataType::float32);
    // A reused array may hold anything: every element is written, through its strides.
    auto* data = static_cast<float*>(audio->dataPointer());
    const std::int64_t stride = audio->strides()[1];
    for (std::int64_t i = 0; i < n; ++i) data[i * stride] = samples[static_cast<std::size_t>(i)];
    // The length can be smaller than the array when the samples are padded: 240,000 samples of
    // which 100,000 are speech are passed with `actualLength` 100,000. Without it the full count
    // is used.
    auto length = createScalarArray(actualLength.value_or(static_cast<int>(n)), {1}, MLMultiArrayDataType::int32);
    return std::make_shared<platform::coreml::MLDictionaryFeatureProvider>(
        std::map<std::string, MLFeatureValue>{{"audio_signal", MLFeatureValue(audio)},
                                              {"audio_length", MLFeatureValue(length)}});
}

void AsrManager::emptyArrayCache() {
    // With the default runner this returns before the cache is cleared, and the clearing also
    // affects other users of the shared cache.
    runner_([] { sharedMLArrayCache().clear(); });
}

void AsrManager::reset() { emptyArrayCache(); }

void AsrManager::cleanup() {
    {
        // The vocabulary and punctuation ids are left in place, so token ids can still be turned
        // into text afterwards. The lock ends with this block, before the runner is called.
        const std::lock_guard lock(mutex_);
        asrModels_.reset();
        preprocessorModel_.reset();
        encoderModel_.reset();
        decoderModel_.reset();
        jointModel_.reset();
    }
    emptyArrayCache();
    logger_.info("AsrManager resources cleaned up");
}

std::string AsrManager::normalizedTimingToken(const std::string& piece) {
    const std::string_view marker = ASRConstants::sentencePieceWordBoundary;
    std::string text;
    text.reserve(piece.size());
    for (std::size_t at = 0; at < piece.size();) {
        // The marker takes several bytes, so it is compared as a whole and skipped as a whole;
        // other bytes are copied one by one, which keeps multi-byte characters intact.
        // "▁hello▁world" becomes " hello world".
        if (piece.compare(at, marker.size(), marker) == 0) {
            text.push_back(' ');
            at += marker.size();
        } else {
            text.push_back(piece[at++]);
        }
    }
    return text;
}

std::string AsrManager::convertTokensToText(const std::vector<int>& tokenIds) const {
    if (tokenIds.empty()) return "";
    std::shared_ptr<const Vocabulary> vocabulary;
    {
        const std::lock_guard lock(mutex_);
        // Holding the pointer keeps this table alive while it is read without the lock, even if
        // loadModels swaps in another.
        vocabulary = vocabulary_;
    }
    std::string text;
    for (const int id : tokenIds) {
        const auto piece = vocabulary->find(id);
        // Ids the vocabulary does not hold are skipped without a trace in the text.
        if (piece != vocabulary->end()) text += piece->second;
    }
    text = normalizedTimingToken(text);
    // Removes the space left by the first word's marker. Text made only of spaces and tabs gives
    // an empty string.
    const std::size_t first = text.find_first_not_of(" \t");
    if (first == std::string::npos) return "";
    return text.substr(first, text.find_last_not_of(" \t") - first + 1);
}

MLMultiArrayPtr AsrManager::extractFeatureValue(const platform::coreml::MLFeatureProvider& provider,
                                                const std::string& key, const std::string& errorMessage) {
    return TdtDecoderV3::extractFeatureValue(provider, key, errorMessage);
}

std::map<std::string, MLMultiArrayPtr> AsrManager::extractFeatureValues(
    const platform::coreml::MLFeatureProvider& provider, const std::vector<std::pair<std::string, std::string>>& keys) {
    std::map<std::string, MLMultiArrayPtr> values;
    // The key and suffix form the error text: "h_out" with " output" reads "Missing h_out output".
    // The suffix needs its own leading space, and a repeated key keeps the last value.
    for (const auto& [key, suffix] : keys) values[key] = extractFeatureValue(provider, key, "Missing " + key + suffix);
    return values;
}

}  // namespace aurivox

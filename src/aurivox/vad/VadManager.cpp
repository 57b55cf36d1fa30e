/*
 * Turns audio into one speech probability per 4,096 samples by running a Core ML model chunk after
 * chunk. Public calls take the mutex and hand over to the Locked methods, which expect it to be
 * held. Each chunk is made whole, copied with its context and recurrent state into pooled input
 * arrays, and predicted; the outputs are copied into a result whose state feeds the next chunk, so
 * the chunks of a signal must run in order. The converter, the padding buffer and the pooled
 * arrays are shared between calls, which is why the lock covers the whole run.
 */
#include "aurivox/vad/VadManager.h"

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cstdio>
#include <exception>

#include "aurivox/Repo.h"
#include "aurivox/modelnames/VAD.h"
#include "aurivox/shared/LogCategory.h"
#include "aurivox/shared/MLModelExtensions.h"
#include "aurivox/shared/SystemInfo.h"
#include "aurivox/shared/download/DownloadConfig.h"
#include "aurivox/shared/download/ModelHub.h"
#include "aurivox/vad/VadError.h"
#include "platform/coreml/MLDictionaryFeatureProvider.h"
#include "platform/foundation/Folders.h"
#include "platform/foundation/LocalizedDescription.h"

namespace aurivox {
namespace {

namespace fs = std::filesystem;
using platform::coreml::MLFeatureValue;
using platform::coreml::MLMultiArray;
using platform::coreml::MLMultiArrayDataType;
using Clock = std::chrono::steady_clock;

// 4,096 new samples behind 64 context samples: 4,160 values in one model input.
constexpr std::int64_t audioInputLength = VadManager::chunkSize + VadState::contextLength;

// The steady clock keeps durations right when the system time is changed during a run.
double secondsSince(Clock::time_point start) {
    return std::chrono::duration<double>(Clock::now() - start).count();
}

std::string lowercased(std::string text) {
    // The lambda takes unsigned char because std::tolower is undefined for negative values, which
    // a plain char can hold for non-ASCII bytes.
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

// The first `count` values of the array as 32-bit floats (the array holds at least that many).
std::vector<float> firstFloats(const MLMultiArray& array, std::size_t count) {
    std::vector<float> values(count);
    // Only packed 32-bit floats lie in memory as a plain float sequence and can be copied
    // directly; other types or strides are read value by value through the array.
    if (array.dataType() == MLMultiArrayDataType::float32 && array.isPacked()) {
        const auto* data = static_cast<const float*>(array.dataPointer());
        std::copy(data, data + count, values.begin());
    } else {
        for (std::size_t i = 0; i < count; ++i) values[i] = static_cast<float>(array.value(static_cast<std::int64_t>(i)));
    }
    return values;
}

// Copies at most `limit` values of `values` into the array from `offset` on, and clears the
// rest of the array after them.
void fillTail(MLMultiArray& array, std::span<const float> values, std::int64_t offset, std::size_t limit,
              ANEMemoryOptimizer& optimizer) {
    // An offset past the end would give a negative difference, which would become a huge size_t,
    // so it is held at 0 first. For the audio input this is 4,160 - 64 = 4,096.
    const std::size_t room = static_cast<std::size_t>(std::max<std::int64_t>(0, array.count() - offset));
    // The smallest of the three bounds keeps the copy inside both the source and the array. The
    // final true asks for the values after the copy to be cleared, so nothing of the previous
    // chunk stays in a reused buffer.
    optimizer.optimizedCopy(values.first(std::min({values.size(), limit, room})), array, offset, true);
}

}  // namespace

VadManager::VadManager(VadConfig config, const DownloadProgress::Handler& progressHandler, std::stop_token stop)
    : logger_(LogCategory::vadManager), config_(config) {
    const auto started = Clock::now();
    // No folder given, so loadUnifiedModel falls back to the default one. An exception from here
    // leaves the constructor, and no detector without a model comes into being this way.
    loadUnifiedModel(std::nullopt, progressHandler, std::move(stop));
    logInitialized(secondsSince(started));
}

VadManager::VadManager(VadConfig config, const fs::path& modelDirectory,
                       const DownloadProgress::Handler& progressHandler, std::stop_token stop)
    : logger_(LogCategory::vadManager), config_(config) {
    const auto started = Clock::now();
    loadUnifiedModel(modelDirectory, progressHandler, std::move(stop));
    logInitialized(secondsSince(started));
}

VadManager::VadManager(VadConfig config, std::shared_ptr<platform::coreml::MLModel> vadModel)
    : logger_(LogCategory::vadManager), config_(config), vadModel_(std::move(vadModel)) {
    logger_.info("VAD initialized with provided model");
}

void VadManager::logInitialized(double seconds) const {
    char text[64];
    // snprintf cuts the text at the buffer's size instead of writing past it; 1.239 seconds gives
    // "1.24".
    std::snprintf(text, sizeof text, "%.2f", seconds);
    logger_.info(std::string("VAD system initialized in ") + text + "s");
}

fs::path VadManager::getDefaultBaseDirectory() {
    return platform::foundation::Folders::applicationSupport() / "Aurivox";
}

// Runs inside the constructors, before other threads can reach the object, so it sets vadModel_
// without the lock.
void VadManager::loadUnifiedModel(const std::optional<fs::path>& baseDirectory,
                                  const DownloadProgress::Handler& progressHandler, std::stop_token stop) {
    const fs::path base = baseDirectory ? *baseDirectory : getDefaultBaseDirectory();
    const fs::path modelsDirectory = base / "Models";
    const auto required = ModelNames::VAD::requiredModels();
    const std::vector<std::string> names(required.begin(), required.end());
    SystemInfo::logOnce(AppLogger(LogCategory::modelHub));

    const auto models =
        ModelHub::loadModels(Repo::vad, names, modelsDirectory, config_.computeUnits, std::nullopt,
                             DownloadConfig::defaultConfig(), progressHandler, std::move(stop));
    const auto found = models.find(std::string(ModelNames::VAD::sileroVadFile));
    // An entry holding a null model counts as missing too, so vadModel_ is never set to null here.
    if (found == models.end() || !found->second) {
        logger_.error("Failed to load VAD model from downloaded models");
        throw VadError::modelLoadingFailed();
    }
    vadModel_ = found->second;
    logger_.info("VAD model loaded successfully");
}

std::vector<VadResult> VadManager::process(const platform::foundation::Url& audioFile) {
    // The lock is taken before the conversion because the converter is a shared member. From here
    // on only the Locked variant may be called: std::mutex is not recursive, and
    // processAudioSamples would lock it a second time.
    std::lock_guard lock(mutex_);
    const auto samples = audioConverter_.resampleAudioFile(audioFile);
    return processAudioSamplesLocked(samples);
}

std::vector<VadResult> VadManager::process(const platform::avfoundation::AVAudioPCMBuffer& buffer) {
    std::lock_guard lock(mutex_);
    const auto samples = audioConverter_.resampleBuffer(buffer);
    return processAudioSamplesLocked(samples);
}

// Takes no lock itself, as processAudioSamples does so.
std::vector<VadResult> VadManager::process(std::span<const float> samples) { return processAudioSamples(samples); }

VadResult VadManager::processChunk(std::span<const float> chunk, const std::optional<VadState>& inputState) {
    std::lock_guard lock(mutex_);
    return processChunkLocked(chunk, inputState ? *inputState : VadState::initial());
}

std::vector<VadResult> VadManager::processAudioSamples(std::span<const float> samples) {
    std::lock_guard lock(mutex_);
    return processAudioSamplesLocked(samples);
}

// The caller must hold mutex_ for the whole signal, so chunks of another call cannot come in
// between.
std::vector<VadResult> VadManager::processAudioSamplesLocked(std::span<const float> samples) {
    std::vector<VadResult> results;
    if (samples.empty()) return results;
    // Division rounded up: 10,000 samples give (10,000 + 4,095) / 4,096 = 3 chunks, the last with
    // 1,808 samples.
    results.reserve((samples.size() + chunkSize - 1) / chunkSize);
    const VadState initial = VadState::initial();
    for (std::size_t start = 0; start < samples.size(); start += chunkSize) {
        const auto piece = samples.subspan(start, std::min<std::size_t>(chunkSize, samples.size() - start));
        // The previous result is read before the new one is appended.
        results.push_back(processChunkLocked(piece, results.empty() ? initial : results.back().outputState));
    }
    return results;
}

VadResult VadManager::processChunkLocked(std::span<const float> chunk, const VadState& state) {
    // Checked per chunk and not per signal, which is why an empty signal returns normally without
    // a model.
    if (!vadModel_) throw VadError::notInitialized();
    const auto started = Clock::now();

    // Exactly one chunk: cut, or padded with its last sample (into a buffer kept for it).
    std::span<const float> used = chunk.first(std::min<std::size_t>(chunk.size(), chunkSize));
    // A short chunk was not cut, so chunk.back() is also the last sample in use. The buffer is
    // first filled with that value and then overwritten from the front: 1,808 samples are followed
    // by 2,288 copies of the last one. Empty input gives 4,096 zeros.
    if (used.size() < chunkSize) {
        paddedChunk_.assign(chunkSize, chunk.empty() ? 0.0f : chunk.back());
        std::copy(used.begin(), used.end(), paddedChunk_.begin());
        // The span now views paddedChunk_, which must stay unchanged until the context has been
        // taken from it below.
        used = paddedChunk_;
    }

    ModelOutput output = processUnifiedModel(used, state, *vadModel_);
    VadResult result;
    result.probability = output.probability;
    // A probability equal to the threshold counts as active.
    result.isVoiceActive = output.probability >= config_.defaultThreshold;  // false for NaN
    result.outputState.hiddenState = std::move(output.hiddenState);
    result.outputState.cellState = std::move(output.cellState);
    // The span holds exactly 4,096 samples by now, so stepping back 64 stays inside it and takes
    // samples 4,032 to 4,095. After a padded chunk these can be padding, in whole or in part.
    result.outputState.context.assign(used.end() - VadState::contextLength, used.end());
    result.processingTime = secondsSince(started);
    return result;
}

VadManager::ModelOutput VadManager::processUnifiedModel(std::span<const float> chunk, const VadState& inputState,
                                                        const platform::coreml::MLModel& model) {
    // The try block spans the whole step, so a failure in buffer handling, prediction or output
    // lookup is logged and reaches the caller as modelProcessingFailed. The caller's state is
    // const and stays usable for another attempt.
    try {
        // Names and shapes are made once: a chunk allocates nothing but the state it returns.
        static const std::string audioKey = "vad_audio_input", hiddenKey = "vad_hidden_state",
                                 cellKey = "vad_cell_state";
        static const std::vector<std::int64_t> audioShape{1, audioInputLength},
            stateShape{1, static_cast<std::int64_t>(VadState::stateLength)};
        static const std::vector<std::string> probabilityNames{"vad_output"}, hiddenNames{"new_hidden_state"},
            cellNames{"new_cell_state"};

        // The hidden and cell inputs have the same shape and are needed at the same time, so each
        // input asks for its buffer under its own key.
        const auto audio = memoryOptimizer_.getPooledBuffer(audioKey, audioShape, MLMultiArrayDataType::float32);
        const auto hidden = memoryOptimizer_.getPooledBuffer(hiddenKey, stateShape, MLMultiArrayDataType::float32);
        const auto cell = memoryOptimizer_.getPooledBuffer(cellKey, stateShape, MLMultiArrayDataType::float32);

        // Every value is written: the chunk from position 64 with zeros after it, then the
        // context in front of it with zeros up to 64; each state with zeros after it.
        fillTail(*audio, chunk, VadState::contextLength, chunkSize, memoryOptimizer_);
        // The state comes from the caller and its context may have any length, so the count is
        // held to the context's size, the 64 places and the array.
        const std::size_t contextValues =
            std::min({inputState.context.size(), VadState::contextLength, static_cast<std::size_t>(audio->count())});
        // Must come after the chunk is written and must not clear: clearing what follows the
        // context would wipe the chunk that starts at position 64.
        memoryOptimizer_.optimizedCopy(std::span<const float>(inputState.context).first(contextValues), *audio, 0,
                                       false);
        // Fills the places a short context leaves open: with 10 values, positions 10 to 63 become
        // zero instead of keeping those of an earlier chunk.
        for (std::size_t i = contextValues; i < VadState::contextLength && i < static_cast<std::size_t>(audio->count());
             ++i) {
            audio->setValue(static_cast<std::int64_t>(i), 0);
        }
        fillTail(*hidden, inputState.hiddenState, 0, VadState::stateLength, memoryOptimizer_);
        fillTail(*cell, inputState.cellState, 0, VadState::stateLength, memoryOptimizer_);

        // The keys must match the model's input names.
        const auto prediction = compatPrediction(model, platform::coreml::MLDictionaryFeatureProvider({
                                                            {"audio_input", MLFeatureValue(audio)},
                                                            {"hidden_state", MLFeatureValue(hidden)},
                                                            {"cell_state", MLFeatureValue(cell)},
                                                        }));

        // An output too short for what is read from it counts as missing.
        const auto lookup = [&](const std::vector<std::string>& names, std::size_t needed, const char* logged,
                                const char* thrown) {
            auto array = featureValue(*prediction, names);
            // firstFloats relies on this length check, since it reads `needed` values without
            // testing the array's size.
            if (!array || array->count() < static_cast<std::int64_t>(needed)) {
                logger_.error(logged);
                throw VadError::modelProcessingFailed(thrown);
            }
            return array;
        };
        // All three outputs are looked up before any is read, so a missing state fails the step
        // instead of giving a half-filled result.
        const auto probability = lookup(probabilityNames, 1, "No vad output found", "No VAD output");
        const auto nextHidden = lookup(hiddenNames, VadState::stateLength, "No new hidden state output found",
                                       "No new hidden state output");
        const auto nextCell = lookup(cellNames, VadState::stateLength, "No new cell state output found",
                                     "No new cell state output");

        // The states are copied into vectors of their own, so the result does not depend on the
        // prediction's arrays.
        return {static_cast<float>(probability->value(0)), firstFloats(*nextHidden, VadState::stateLength),
                firstFloats(*nextCell, VadState::stateLength)};
    } catch (...) {
        const std::string description = platform::foundation::localizedDescription(std::current_exception());
        logger_.error("Model processing failed: " + description);
        throw VadError::modelProcessingFailed(description);
    }
}

std::shared_ptr<MLMultiArray> VadManager::featureValue(const platform::coreml::MLFeatureProvider& features,
                                                       const std::vector<std::string>& matchingSubstrings) {
    // Exact names go first over the whole list, so a partial match is tried only when no name fits
    // exactly.
    for (const auto& name : matchingSubstrings) {
        const auto value = features.featureValue(name);
        if (value && value->multiArrayValue()) return value->multiArrayValue();
    }
    const auto outputNames = features.featureNames();
    for (const auto& name : matchingSubstrings) {
        // Both sides are lower-cased: the wanted "vad_output" also finds an output called
        // "My_VAD_Output_1".
        const std::string wanted = lowercased(name);
        for (const auto& outputName : outputNames) {
            if (lowercased(outputName).find(wanted) == std::string::npos) continue;
            // The first containing name decides for this entry.
            const auto value = features.featureValue(outputName);
            if (value && value->multiArrayValue()) return value->multiArrayValue();
            // When the first containing output holds no multi-array, the search moves to the next
            // wanted name and skips other outputs containing this one.
            break;
        }
    }
    return nullptr;
}

// Converts a duration to whole samples, dropping the fraction: 0.25 s gives 4,000. Negative
// durations give 0.
std::int64_t VadManager::samplesOf(double seconds) {
    constexpr double limit = 9007199254740992.0;  // 2^53
    const double samples = seconds * sampleRate;
    // Written as a negated comparison so that NaN, for which every comparison is false, also takes
    // this branch along with infinity and huge values. Casting those to an integer directly would
    // be undefined.
    if (!(samples < limit)) return static_cast<std::int64_t>(limit);
    return samples > 0 ? static_cast<std::int64_t>(samples) : 0;
}

}  // namespace aurivox

/*
 * Runs the two functions of a stateful model against one shared state and keeps the cache position
 * that goes with that state. A run starts by loading a half-precision snapshot or zeros into the
 * state's buffers; conditioning rows are then fed in blocks, and each generation step turns the
 * previous latent and noise into the next latent and an end-of-speech logit. The position is
 * passed to each prediction as an input and stored again after it, so the number kept here and the
 * cache contents have to move together. The mutex covers the position and the buffer copies but
 * not the predictions, so the owner has to issue calls one at a time.
 */
#include "aurivox/tts/pockettts/pipeline/PocketTtsStateEngine.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <map>
#include <span>
#include <utility>

#include "aurivox/tts/pockettts/PocketTTSError.h"
#include "aurivox/tts/pockettts/PocketTtsConstants.h"
#include "aurivox/tts/pockettts/pipeline/PocketTtsSynthesizerKVCache.h"
#include "aurivox/tts/pockettts/pipeline/detail/PocketTtsArrayValues.h"
#include "aurivox/tts/pockettts/pipeline/detail/PocketTtsChunkSteps.h"
#include "aurivox/tts/pockettts/pipeline/detail/PocketTtsVoiceSnapshotCheck.h"
#include "platform/coreml/Float16.h"
#include "platform/coreml/MLDictionaryFeatureProvider.h"
#include "platform/coreml/MLMultiArray.h"

namespace aurivox {

namespace {

using PocketTtsSynthesizer::detail::float32Array;
using PocketTtsSynthesizer::detail::float32Scalar;
using PocketTtsSynthesizer::detail::outputArray;
using platform::coreml::Float16;
using platform::coreml::MLDictionaryFeatureProvider;
using platform::coreml::MLFeatureProvider;
using platform::coreml::MLFeatureValue;
using platform::coreml::MLMultiArray;
using platform::coreml::MLMultiArrayDataType;
using platform::coreml::MLMultiArrayPtr;

constexpr std::int64_t capacity = PocketTtsConstants::kvCacheMaxLen;
constexpr std::int64_t pocketTtsStateEngineWidth = PocketTtsConstants::transformerDim;
constexpr std::int64_t latentDim = PocketTtsConstants::latentDim;
// The conditioning input has this fixed number of rows whatever is left to feed; valid_len tells
// the model how many of them count.
constexpr std::int64_t rowsPerPrefill = PocketTtsConstants::condPrefillMaxTokens;

// The layer index is the whole suffix, without padding or separator: layer 0 gives "k_cache0" and
// layer 11 gives "k_cache11". These strings have to match the model's state names exactly.
std::string keyName(int layer) { return "k_cache" + std::to_string(layer); }
std::string valueName(int layer) { return "v_cache" + std::to_string(layer); }

// Guards the raw 16-bit access that follows it in both directions. The element type is checked
// first, so a buffer of another type reports its layout even when its count is wrong too.
void validateBuffer(const MLMultiArray& buffer, const std::string& name, std::int64_t expectedCount) {
    using StateError = PocketTtsStateEngine::StateError;
    if (buffer.dataType() != MLMultiArrayDataType::float16) throw StateError::unsupportedStateLayout(name);
    if (buffer.count() != expectedCount) throw StateError::stateBufferMismatch(name, expectedCount, buffer.count());
    // Only packed buffers and four-dimensional strided ones have a walk the engine knows.
    if (!buffer.isPacked() && buffer.shape().size() != 4)
        throw StateError::unsupportedStateLayout(name);
}

// Calls body(storageOffset, k) for the logical elements k of a four-dimensional buffer in
// row-major order (last dimension fastest).
template <typename Body>
void walkFourDimensions(const MLMultiArray& buffer, Body&& body) {
    const auto& n = buffer.shape();
    const auto& s = buffer.strides();
    // k counts logical elements without gaps, while the offset follows the strides. With shape {1,
    // 2, 2, 3} and strides {16, 8, 4, 1}, k 0 to 2 land on offsets 0 to 2, k 3 on offset 4 and k 6
    // on offset 8; the padding at offset 3 is never visited.
    std::int64_t k = 0;
    for (std::int64_t a = 0; a < n[0]; ++a)
        for (std::int64_t b = 0; b < n[1]; ++b)
            for (std::int64_t c = 0; c < n[2]; ++c) {
                const std::int64_t row = a * s[0] + b * s[1] + c * s[2];
                for (std::int64_t d = 0; d < n[3]; ++d) body(row + d * s[3], k++);
            }
}

// Reads `count` values of an output through its element type and strides; fewer fail.
std::vector<float> readFloats(const MLMultiArray& array, std::int64_t count, const std::string& name) {
    // Checked before reading, so a short output becomes an error that names it. A longer output is
    // accepted and only its leading values are used.
    if (array.count() < count) {
        std::string message = "pocket_state output ";
        message += name;
        message += " holds ";
        message += std::to_string(array.count());
        message += " values, expected ";
        message += std::to_string(count);
        throw PocketTTSError::processingFailed(message);
    }
    return std::move(*PocketTtsSynthesizer::detail::leadingFloats(array, count));
}

}  // namespace

// --- StateError ---

PocketTtsStateEngine::StateError::StateError(Case errorCase, std::string name, std::int64_t expected,
                                             std::int64_t actual)
    : std::runtime_error([&] {
          // The text is built while the base class is initialised, which comes before the members.
          // The name parameter is therefore still intact here and is moved into name_ only
          // afterwards.
          std::string text;
          switch (errorCase) {
              case Case::stateBufferMismatch:
                  text = "State buffer " + name + " holds " + std::to_string(actual) + " values, expected " +
                         std::to_string(expected);
                  break;
              case Case::unsupportedStateLayout:
                  text = "State buffer " + name + " has an unsupported layout";
                  break;
              case Case::missingOutput:
                  text = "Missing output " + name;
                  break;
          }
          return text;
      }()),
      case_(errorCase),
      name_(std::move(name)),
      expected_(expected),
      actual_(actual) {}

PocketTtsStateEngine::StateError PocketTtsStateEngine::StateError::stateBufferMismatch(std::string name,
                                                                                       std::int64_t expected,
                                                                                       std::int64_t actual) {
    return {Case::stateBufferMismatch, std::move(name), expected, actual};
}

// Only a count mismatch has numbers to report; this case and missingOutput leave expected and
// actual at 0.
PocketTtsStateEngine::StateError PocketTtsStateEngine::StateError::unsupportedStateLayout(std::string name) {
    return {Case::unsupportedStateLayout, std::move(name), 0, 0};
}

PocketTtsStateEngine::StateError PocketTtsStateEngine::StateError::missingOutput(std::string name) {
    return {Case::missingOutput, std::move(name), 0, 0};
}

// --- Engine ---

PocketTtsStateEngine::PocketTtsStateEngine(PocketTtsStateModels models, int layers)
    : models_(std::move(models)), layers_(layers) {
    // Both pointers are tested before the state is made, since the next statement dereferences
    // generate and later calls dereference either one without testing again.
    if (!models_.prefill || !models_.generate)
        throw PocketTTSError::processingFailed("pocket_state needs both its prefill and generate functions");
    mlState_ = models_.generate->makeState();
}

float PocketTtsStateEngine::position() const {
    // The mutex is not recursive: a method that already holds it must read position_ directly, as
    // captureSnapshot does, because calling position() there would lock it twice.
    const std::lock_guard lock(mutex_);
    return position_;
}

// Takes no lock itself; the callers hold mutex_ across all layers. Bits are copied unchanged, so
// values must already be half precision.
void PocketTtsStateEngine::writeStateBuffer(const std::vector<std::uint16_t>& values, const std::string& name) {
    mlState_->withMultiArray(name, [&](MLMultiArray& buffer) {
        // This also bounds the copy below: the element counts are equal, so neither the block copy
        // nor the walk runs past the end of values.
        validateBuffer(buffer, name, static_cast<std::int64_t>(values.size()));
        auto* storage = static_cast<std::uint16_t*>(buffer.dataPointer());
        if (buffer.isPacked()) {
            if (!values.empty()) std::memcpy(storage, values.data(), values.size() * sizeof(std::uint16_t));
            return;
        }
        walkFourDimensions(buffer, [&](std::int64_t offset, std::int64_t k) {
            storage[offset] = values[static_cast<std::size_t>(k)];
        });
    });
}

std::vector<std::uint16_t> PocketTtsStateEngine::readStateBuffer(const std::string& name) {
    std::vector<std::uint16_t> values;
    mlState_->withMultiArray(name, [&](MLMultiArray& buffer) {
        // The buffer's own count is passed as the expected one, so that test always holds here and
        // only the type and layout can fail.
        validateBuffer(buffer, name, buffer.count());
        values.assign(static_cast<std::size_t>(buffer.count()), 0);
        const auto* storage = static_cast<const std::uint16_t*>(buffer.dataPointer());
        if (buffer.isPacked()) {
            if (!values.empty()) std::memcpy(values.data(), storage, values.size() * sizeof(std::uint16_t));
            return;
        }
        walkFourDimensions(buffer, [&](std::int64_t offset, std::int64_t k) {
            values[static_cast<std::size_t>(k)] = storage[offset];
        });
    });
    return values;
}

void PocketTtsStateEngine::reset(const Fp16Snapshot& snapshot) {
    const std::lock_guard lock(mutex_);
    // Tested before the first write, so a snapshot with too few layers leaves the state untouched.
    // Layers beyond layers_ are ignored. With 6 layers expected, 6 key buffers and 5 value
    // buffers, the message reports 5.
    if (snapshot.kBuffers.size() < static_cast<std::size_t>(layers_) ||
        snapshot.vBuffers.size() < static_cast<std::size_t>(layers_)) {
        std::string message = "state snapshot holds ";
        message += std::to_string(std::min(snapshot.kBuffers.size(), snapshot.vBuffers.size()));
        message += " layers, expected ";
        message += std::to_string(layers_);
        throw PocketTTSError::processingFailed(message);
    }
    for (int i = 0; i < layers_; ++i) {
        writeStateBuffer(snapshot.kBuffers[static_cast<std::size_t>(i)], keyName(i));
        writeStateBuffer(snapshot.vBuffers[static_cast<std::size_t>(i)], valueName(i));
    }
    position_ = snapshot.position;
}

void PocketTtsStateEngine::resetToZero() {
    const std::lock_guard lock(mutex_);
    // One zero buffer serves every key and value write, since writing only reads from it. An
    // all-zero bit pattern is 0.0 in half precision.
    const std::vector<std::uint16_t> zeros(static_cast<std::size_t>(bufferElements), 0);
    for (int i = 0; i < layers_; ++i) {
        writeStateBuffer(zeros, keyName(i));
        writeStateBuffer(zeros, valueName(i));
    }
    position_ = 0;
}

PocketTtsStateEngine::Fp16Snapshot PocketTtsStateEngine::captureSnapshot() {
    const std::lock_guard lock(mutex_);
    Fp16Snapshot snapshot;
    for (int i = 0; i < layers_; ++i) {
        // Buffers are appended in layer order, so the index in the snapshot is the layer number
        // that reset uses to build the names.
        snapshot.kBuffers.push_back(readStateBuffer(keyName(i)));
        snapshot.vBuffers.push_back(readStateBuffer(valueName(i)));
    }
    snapshot.position = position_;
    return snapshot;
}

void PocketTtsStateEngine::prefill(const std::vector<float>& flatConditioning, std::int64_t tokenCount) {
    if (tokenCount < 1) return;
    // The whole request is tested once, before the loop, so a request that is too long is refused
    // before any of its blocks has changed the state.
    PocketTtsSynthesizer::validateKVCacheCapacity(PocketTtsSynthesizer::detail::integerPosition(position()), tokenCount);

    for (std::int64_t row = 0; row < tokenCount;) {
        // For 300 rows from position 100, the first pass takes 256 rows and the second 44. Without
        // a reported position, the position goes from 100 to 356 and then to 400.
        const std::int64_t rows = std::min(rowsPerPrefill, tokenCount - row);
        const float before = position();
        const auto first = static_cast<std::size_t>(row * pocketTtsStateEngineWidth);
        // The comparison keeps the unsigned subtraction from wrapping when the input ends before
        // this block. If 300 rows are asked for but only 280 supplied, the second block starts at
        // value 262,144 and finds 24,576 values, while valid_len stays 44.
        const std::size_t available = first < flatConditioning.size() ? flatConditioning.size() - first : 0;
        const std::size_t taken = std::min(available, static_cast<std::size_t>(rows * pocketTtsStateEngineWidth));
        std::map<std::string, MLFeatureValue> inputs;
        // When nothing is left to take, the span starts at 0, because an offset beyond the end of
        // the vector would be invalid even for an empty span.
        inputs.emplace("conditioning",
                       MLFeatureValue(float32Array({1, rowsPerPrefill, pocketTtsStateEngineWidth},
                                                   std::span(flatConditioning).subspan(taken ? first : 0, taken))));
        inputs.emplace("valid_len", MLFeatureValue(float32Scalar(static_cast<float>(rows))));
        inputs.emplace("position", MLFeatureValue(float32Scalar(before)));

        // The prediction runs without the lock; the owner issues one call at a time.
        const auto outputs = models_.prefill->prediction(MLDictionaryFeatureProvider(std::move(inputs)), *mlState_);
        float after = before + static_cast<float>(rows);
        if (const auto reported = outputArray(*outputs, "new_position"))
            after = readFloats(*reported, 1, "new_position").front();

        // Stored after every block, so the next pass reads the advanced position and an error in a
        // later block keeps the earlier ones counted.
        const std::lock_guard lock(mutex_);
        position_ = after;
        row += rows;
    }
}

std::pair<std::vector<float>, float> PocketTtsStateEngine::generateFrame(const std::vector<float>& sequence,
                                                                         const std::vector<float>& noise) {
    const float before = position();
    PocketTtsSynthesizer::validateKVCacheCapacity(PocketTtsSynthesizer::detail::integerPosition(before), 1);
    const auto requireLatentValues = [](const std::vector<float>& values, const char* name) {
        if (static_cast<std::int64_t>(values.size()) >= latentDim) return;
        std::string message = "pocket_state generate needs 32 ";
        message += name;
        message += " values, got ";
        message += std::to_string(values.size());
        throw PocketTTSError::processingFailed(message);
    };
    // Both inputs are tested before the prediction, since the prediction works on the shared state
    // and a refused call should not reach it.
    requireLatentValues(sequence, "sequence");
    requireLatentValues(noise, "noise");

    std::map<std::string, MLFeatureValue> inputs;
    inputs.emplace("sequence", MLFeatureValue(float32Array({1, 1, latentDim}, sequence)));
    inputs.emplace("latent_init", MLFeatureValue(float32Array({1, latentDim}, noise)));
    inputs.emplace("position", MLFeatureValue(float32Scalar(before)));
    const auto outputs = models_.generate->prediction(MLDictionaryFeatureProvider(std::move(inputs)), *mlState_);

    // Both outputs are fetched and read before the position moves, so an error in any of these
    // lines leaves the position where it was before the step.
    const auto latentArray = outputArray(*outputs, "latent_final");
    if (!latentArray) throw StateError::missingOutput("latent_final");
    const auto eosArray = outputArray(*outputs, "is_eos");
    if (!eosArray) throw StateError::missingOutput("is_eos");
    auto latent = readFloats(*latentArray, latentDim, "latent_final");
    const float eos = readFloats(*eosArray, 1, "is_eos").front();

    const std::lock_guard lock(mutex_);
    position_ = before + 1;
    return {std::move(latent), eos};
}

PocketTtsStateEngine::Fp16Snapshot PocketTtsStateEngine::fp16Snapshot(const PocketTtsVoiceCacheSnapshot& snapshot,
                                                                       int layers) {
    // Has to come first: its limit on positions keeps the conversions below inside the fixed-size
    // buffers, and its size check covers the reads from each layer's cache.
    PocketTtsSynthesizer::detail::checkVoiceSnapshot(snapshot, layers, "capacity");
    const std::int64_t seqLen = snapshot.cacheSeqLen;
    // Each layer's cache holds all keys, then all values. For 125 positions half is 128,000: keys
    // are read from 0, values from 128,000, and each target buffer stays zero from element 128,000
    // on.
    const std::int64_t half = seqLen * pocketTtsStateEngineWidth;
    Fp16Snapshot result;
    for (std::size_t i = 0; i < snapshot.layers.size(); ++i) {
        const auto& cache = snapshot.layers[i].cache;
        std::vector<std::uint16_t> keys(static_cast<std::size_t>(bufferElements), 0);
        std::vector<std::uint16_t> values(static_cast<std::size_t>(bufferElements), 0);
        Float16::convert(cache.data(), keys.data(), static_cast<std::size_t>(half));
        Float16::convert(cache.data() + half, values.data(), static_cast<std::size_t>(half));
        result.kBuffers.push_back(std::move(keys));
        result.vBuffers.push_back(std::move(values));
    }
    // The position comes from the first layer's own counter, not from cacheSeqLen; a snapshot
    // without layers starts at 0.
    result.position = snapshot.layers.empty() ? 0.0F : static_cast<float>(snapshot.layers.front().offset);
    return result;
}

}  // namespace aurivox

/*
 * Decodes one latent into a frame of audio with a model whose memory travels as input and output
 * tensors, and builds the first set of those tensors from a voice pack folder. The loader creates
 * a tensor for each name in the keys' stateShapes, and the decoder looks up each input name of
 * stateMapping, so the shapes have to cover the mapping. Each decoded frame replaces the tensors
 * with the model's outputs, so the frames of one stream must go through the same state one after
 * another, in order.
 */
#include "aurivox/tts/pockettts/pipeline/PocketTtsSynthesizerMimi.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <map>
#include <string>

#include "aurivox/tts/pockettts/PocketTTSError.h"
#include "aurivox/tts/pockettts/PocketTtsConstants.h"
#include "aurivox/tts/pockettts/pipeline/PocketTtsSynthesizerLogger.h"
#include "aurivox/tts/pockettts/pipeline/detail/PocketTtsArrayValues.h"
#include "platform/coreml/MLDictionaryFeatureProvider.h"
#include "platform/foundation/FileIO.h"

namespace aurivox::PocketTtsSynthesizer {

namespace {

using detail::outputArray;
using platform::coreml::MLDictionaryFeatureProvider;
using platform::coreml::MLFeatureProvider;
using platform::coreml::MLFeatureValue;
using platform::coreml::MLModel;
using platform::coreml::MLMultiArray;
using platform::coreml::MLMultiArrayDataType;
using platform::coreml::MLMultiArrayPtr;
using platform::foundation::FileIO;

constexpr std::int64_t synthesizerMimiLatentDim = PocketTtsConstants::latentDim;
constexpr std::int64_t samplesPerFrame = PocketTtsConstants::samplesPerFrame;

// Raw little-endian floats into a packed float32 array of exactly bytes.size() / 4 elements.
void copyLittleEndianFloats(const std::string& bytes, MLMultiArray& array) {
    auto* out = static_cast<float*>(array.dataPointer());
    if constexpr (std::endian::native == std::endian::little) {
        // Writes as many bytes as the string holds, so the caller must have matched its size to
        // the array first.
        std::memcpy(out, bytes.data(), bytes.size());
    } else {
        for (std::size_t i = 0; i < bytes.size() / 4; ++i) {
            // Builds the word from the lowest byte up: the bytes 00 00 80 3F give 0x3F800000,
            // which is 1.0.
            std::uint32_t word = 0;
            for (std::size_t b = 0; b < 4; ++b)
                word |= static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[4 * i + b])) << (8 * b);
            out[i] = std::bit_cast<float>(word);
        }
    }
}

}  // namespace

std::vector<float> runMimiDecoder(std::span<const float> latent, MimiState& state, const MLModel& model,
                                  const PocketTtsMimiKeys& keys) {
    if (static_cast<std::int64_t>(latent.size()) != synthesizerMimiLatentDim) {
        std::string message("PocketTTS Mimi latent must hold ");
        message.append(std::to_string(synthesizerMimiLatentDim)).append(" values, got ").append(std::to_string(latent.size()));
        throw PocketTTSError::processingFailed(std::move(message));
    }
    std::map<std::string, MLFeatureValue> inputs;
    inputs.insert_or_assign("latent", MLFeatureValue(detail::float32Array({1, synthesizerMimiLatentDim}, latent)));
    for (const auto& pair : keys.stateMapping) {
        // An entry with a null pointer is treated like a missing one, and either fails before the
        // model runs.
        const auto tensor = state.tensors.find(pair.input);
        if (tensor == state.tensors.end() || !tensor->second) {
            std::string message("Mimi state missing tensor '");
            message.append(pair.input).append("'");
            throw PocketTTSError::processingFailed(std::move(message));
        }
        // The state keeps its own pointer to the tensor, so if the prediction throws, its entries
        // are still the ones from before the call.
        inputs.insert_or_assign(pair.input, MLFeatureValue(tensor->second));
    }

    const auto outputs = model.prediction(MLDictionaryFeatureProvider(std::move(inputs)));

    // The audio is checked and copied out before any state tensor is replaced, so a missing or
    // short audio output leaves the state at the previous frame.
    const auto audio = outputArray(*outputs, keys.audioOutput);
    if (!audio) throw PocketTTSError::processingFailed("Missing Mimi audio output");
    // An output longer than one frame is accepted; the values after the first samplesPerFrame are
    // ignored.
    auto samples = detail::leadingFloats(*audio, samplesPerFrame);
    if (!samples) {
        std::string message("Mimi audio output ");
        message.append(keys.audioOutput).append(" holds ").append(std::to_string(audio->count()));
        message.append(" values, expected ").append(std::to_string(samplesPerFrame));
        throw PocketTTSError::processingFailed(std::move(message));
    }

    // The model names a tensor differently on the way in and out. What it returns as pair.output
    // is stored under pair.input, where the next call looks for it. Pairs are replaced one at a
    // time, so when an output is missing, those before it already hold the new values.
    for (const auto& pair : keys.stateMapping) {
        auto next = outputArray(*outputs, pair.output);
        if (!next) {
            std::string message("Missing Mimi state output: ");
            message.append(pair.output).append(" (for ").append(pair.input).append(")");
            throw PocketTTSError::processingFailed(std::move(message));
        }
        state.tensors.insert_or_assign(pair.input, std::move(next));
    }
    return std::move(*samples);
}

MimiState loadMimiInitialState(const std::filesystem::path& packFolder, const PocketTtsMimiKeys& keys) {
    const auto folder = packFolder / "constants_bin" / "mimi_init_state";
    MimiState state;
    for (const auto& [name, shape] : keys.stateShapes) {
        auto tensor = MLMultiArray::make(shape, MLMultiArrayDataType::float32);
        // One zero extent means the tensor has no elements, so there is nothing to read; it still
        // goes into the state, because the decoder requires an entry for each mapped input.
        const bool empty = std::any_of(shape.begin(), shape.end(), [](std::int64_t extent) { return extent == 0; });
        // A feature name is no path: one that would leave the folder is not looked up.
        const bool plainName = name.find('/') == std::string::npos && name.find('\0') == std::string::npos;
        if (!empty && plainName) {
            const auto path = folder / (name + ".bin");
            // A file that does not exist is no error and is not logged: the tensor keeps the
            // contents it was created with.
            if (const auto bytes = FileIO::readIfExists(path)) {
                const auto expected = static_cast<std::size_t>(tensor->count()) * sizeof(float);
                // Only an exact match is copied, which keeps the copy inside the tensor. A shape
                // of [1, 2, 3] has 6 floats and needs 24 bytes; a file of 20 or 28 bytes is
                // reported and left unused.
                if (bytes->size() == expected) {
                    copyLittleEndianFloats(*bytes, *tensor);
                } else {
                    std::string message("Mimi initial state file ");
                    message.append(path.string()).append(" holds ").append(std::to_string(bytes->size()));
                    message.append(" bytes, expected ").append(std::to_string(expected));
                    message.append("; ").append(name).append(" starts at zero");
                    logger().warning(message);
                }
            }
        }
        // Reached on every path above, with or without a usable file, so each name in stateShapes
        // ends up with a tensor.
        state.tensors.insert_or_assign(name, std::move(tensor));
    }
    return state;
}

}  // namespace aurivox::PocketTtsSynthesizer

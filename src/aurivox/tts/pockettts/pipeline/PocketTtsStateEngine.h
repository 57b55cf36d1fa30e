#pragma once

#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <stdexcept>
#include <utility>
#include <vector>

#include "aurivox/tts/pockettts/assets/PocketTtsVoiceCacheSnapshot.h"
#include "aurivox/tts/pockettts/pipeline/PocketTtsStateModels.h"
#include "platform/coreml/MLState.h"

namespace aurivox {

// Owns the state of the stateful model: every layer's key and value cache lives in the model's
// state ("k_cache<i>", "v_cache<i>", 512 positions of 1,024 half-precision values) instead of
// travelling through inputs and outputs. Calls are serialised by the owner; the engine's lock
// only guards its fields and is not held across a prediction.
class PocketTtsStateEngine {
public:
    // The caches as IEEE half-precision bit patterns, one buffer per layer, in logical row-major
    // order, with the position they belong to.
    struct Fp16Snapshot {
        std::vector<std::vector<std::uint16_t>> kBuffers;
        std::vector<std::vector<std::uint16_t>> vBuffers;
        float position = 0;
    };

    // The engine's own failures; they carry no text of their own beyond what() for logs.
    class StateError : public std::runtime_error {
    public:
        enum class Case { stateBufferMismatch, unsupportedStateLayout, missingOutput };
        static StateError stateBufferMismatch(std::string name, std::int64_t expected, std::int64_t actual);
        static StateError unsupportedStateLayout(std::string name);
        static StateError missingOutput(std::string name);

        Case errorCase() const { return case_; }
        // The buffer's name (stateBufferMismatch, unsupportedStateLayout) or the output's name.
        const std::string& name() const { return name_; }
        std::int64_t expected() const { return expected_; }
        std::int64_t actual() const { return actual_; }

    private:
        StateError(Case errorCase, std::string name, std::int64_t expected, std::int64_t actual);
        Case case_;
        std::string name_;
        std::int64_t expected_ = 0;
        std::int64_t actual_ = 0;
    };

    static constexpr std::int64_t bufferElements = 524'288;

    // Makes the state from the generate function; nothing is written into it. Fails with
    // PocketTTSError::processingFailed when a function is missing.
    PocketTtsStateEngine(PocketTtsStateModels models, int layers);

    // The next free cache position: 0 at creation, moved by prefill and generateFrame, set by
    // the two resets.
    float position() const;
    int layers() const { return layers_; }

    // Writes the snapshot's key and value buffer of every layer, in layer order, then takes its
    // position. A buffer of another element count fails with stateBufferMismatch, one that is
    // not half precision (or strided but not four-dimensional) with unsupportedStateLayout; the
    // buffers written before stay changed and the position stays.
    void reset(const Fp16Snapshot& snapshot);
    // Writes 524,288 zeros into every buffer, then sets the position to 0 (errors as reset).
    void resetToZero();
    // Every layer's buffers as they are, at each buffer's own size, with the position.
    Fp16Snapshot captureSnapshot();
    // Conditions `tokenCount` rows of 1,024 floats into the state in predictions of at most 256
    // rows (missing rows are zero); each advances the position to the prediction's
    // "new_position", or by its rows without one. Nothing runs for fewer than 1 row, and a
    // capacity error of the transformer cache comes before any prediction; prediction errors
    // pass through, leaving the chunks before them in the state and counted.
    void prefill(const std::vector<float>& flatConditioning, std::int64_t tokenCount);
    // One generation step from the previous latent and the scaled noise (their first 32 values;
    // fewer fail): the step's latent (32 values) and its end-of-speech logit. The position
    // advances by 1 only when the step succeeded; at 512 the capacity error comes first, a
    // missing output is missingOutput, a short one PocketTTSError::processingFailed.
    std::pair<std::vector<float>, float> generateFrame(const std::vector<float>& sequence,
                                                       const std::vector<float>& noise);

    // A voice's cache snapshot in half precision: per layer the keys and then the values of its
    // cacheSeqLen positions at the start of zero buffers of 524,288 values; the position is the
    // first layer's offset. Fails with PocketTTSError::processingFailed for another layer count,
    // more than 512 positions or a layer of another size (checked in that order).
    static Fp16Snapshot fp16Snapshot(const PocketTtsVoiceCacheSnapshot& snapshot, int layers);

private:
    // One named state buffer from or into IEEE half-precision bit patterns in logical row-major
    // order, in one block when the buffer is packed, else element by element through the strides
    // of a four-dimensional buffer. Writing checks the count against the buffer; both check that
    // it holds half precision in a layout the engine can walk (StateError).
    void writeStateBuffer(const std::vector<std::uint16_t>& values, const std::string& name);
    std::vector<std::uint16_t> readStateBuffer(const std::string& name);

    PocketTtsStateModels models_;
    std::unique_ptr<platform::coreml::MLState> mlState_;
    int layers_;
    mutable std::mutex mutex_;
    float position_ = 0;
};

}  // namespace aurivox

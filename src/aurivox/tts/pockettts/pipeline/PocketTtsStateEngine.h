#pragma once

#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <utility>
#include <stdexcept>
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

    // Makes the state from the generate function; nothing is written into it.
    PocketTtsStateEngine(PocketTtsStateModels models, int layers);

    float position() const;
    int layers() const { return layers_; }

    void reset(const Fp16Snapshot& snapshot);
    void resetToZero();
    Fp16Snapshot captureSnapshot();
    void prefill(const std::vector<float>& flatConditioning, std::int64_t tokenCount);
    // The step's latent (32 values) and its end-of-speech logit.
    std::pair<std::vector<float>, float> generateFrame(const std::vector<float>& sequence,
                                                       const std::vector<float>& noise);

    static Fp16Snapshot fp16Snapshot(const PocketTtsVoiceCacheSnapshot& snapshot, int layers);

private:
    PocketTtsStateModels models_;
    std::unique_ptr<platform::coreml::MLState> mlState_;
    int layers_;
    mutable std::mutex mutex_;
    float position_ = 0;
};

}  // namespace aurivox

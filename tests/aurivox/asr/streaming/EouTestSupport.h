#pragma once

#include <memory>
#include <string>
#include <vector>

#include "StreamingTestSupport.h"
#include "aurivox/asr/parakeet/streaming/eou/StreamingEouAsrManager.h"
#include "platform/foundation/FixedEnvironment.h"
#include "support/TempDir.h"

namespace aurivox::testing {

inline std::string eouFolderName(StreamingChunkSize size) { return std::string(size.modelSubdirectory()); }

// End-of-utterance engines over the generated sets, tone-coded audio in a temporary folder,
// and an environment of the test's own (AURI_EOU_FUSED unset unless a test sets it).
class EouEngineTest : public ::testing::Test {
protected:
    std::unique_ptr<StreamingEouAsrManager> make(StreamingChunkSize size, int debounceMs = 1280,
                                                 bool debugFeatures = false) {
        return std::make_unique<StreamingEouAsrManager>(platform::coreml::MLModelConfiguration{}, size, debounceMs,
                                                        debugFeatures, environment);
    }
    std::unique_ptr<StreamingEouAsrManager> loaded(StreamingChunkSize size, int debounceMs = 1280,
                                                   bool debugFeatures = false) {
        auto engine = make(size, debounceMs, debugFeatures);
        engine->loadModels(eouSet(eouFolderName(size)));
        return engine;
    }
    std::vector<float> tones(const std::vector<ToneSegment>& pieces) { return toneAudio(temp.path(), pieces); }
    // Appends the samples as one 16 kHz buffer and processes what is due.
    static void feed(StreamingEouAsrManager& engine, const std::vector<float>& samples) {
        engine.appendAudio(floatBuffer(samples));
        engine.processBufferedAudio();
    }

    mirelo::testing::TempDir temp;
    platform::foundation::FixedEnvironment environment;
};

}  // namespace aurivox::testing

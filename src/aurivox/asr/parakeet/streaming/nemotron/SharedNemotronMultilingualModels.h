#pragma once

#include <memory>

#include "aurivox/asr/parakeet/streaming/nemotron/NemotronMultilingualStreamingConfig.h"
#include "aurivox/asr/parakeet/streaming/nemotron/NemotronMultilingualTokenizer.h"
#include "platform/coreml/MLModel.h"
#include "platform/coreml/MLModelConfiguration.h"

namespace aurivox {

// One multilingual model folder loaded once for any number of recognizers
// (StreamingNemotronMultilingualAsrManager::preloadShared, then loadFromShared per recognizer).
// The models and the tokenizer are shared by reference, never changed after the preload; a
// model stays alive while the set or any recognizer holds it. Each recognizer builds its own
// stream state, front ends, prediction options and step buffers.
struct SharedNemotronMultilingualModels {
    std::shared_ptr<platform::coreml::MLModel> encoder;  // always present
    std::shared_ptr<platform::coreml::MLModel> decoder;
    std::shared_ptr<platform::coreml::MLModel> joint;
    std::shared_ptr<platform::coreml::MLModel> decoderJoint;
    std::shared_ptr<platform::coreml::MLModel> decoderJointArgmax;
    std::shared_ptr<platform::coreml::MLModel> decoderJointNoEncProj;
    std::shared_ptr<platform::coreml::MLModel> jointNoEncProjBatched;
    // The encoder declares model state: each recognizer makes a state of its own.
    bool encoderIsStateful = false;
    NemotronMultilingualStreamingConfig config;
    std::shared_ptr<const NemotronMultilingualTokenizer> tokenizer;
    platform::coreml::MLModelConfiguration mlConfiguration;  // what the models were loaded with
};

}  // namespace aurivox

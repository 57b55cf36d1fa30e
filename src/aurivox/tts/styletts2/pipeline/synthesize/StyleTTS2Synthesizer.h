#pragma once

#include <cstdint>
#include <memory>
#include <stop_token>
#include <string>
#include <vector>

#include "aurivox/shared/AppLogger.h"
#include "aurivox/tts/styletts2/pipeline/StyleTTS2ModelStore.h"
#include "platform/coreml/MLModel.h"

namespace aurivox {

// One utterance of StyleTTS 2: phoneme token ids and a reference mel become mono samples at
// 24 kHz in the reference's style, through the eight stage models of the store (text encoder,
// BERT, reference encoder, fused diffusion sampler, duration predictor, fused F0/N/harmonic
// source, decoder pre and decoder upsample) with the glue between them done here: padding to a
// token bucket, the seeded diffusion noise, style mixing, durations, the alignment and its two
// products, the one-frame decoder shift and the tail trim.
//
// Keeps nothing between calls, so calls from several threads may run at once; the models are
// only read. A call blocks while the store fetches and loads a bucket model on first use.
class StyleTTS2Synthesizer {
public:
    explicit StyleTTS2Synthesizer(std::shared_ptr<StyleTTS2ModelStore> store);

    // `referenceMel` holds 80 × referenceMelFrames values, mel-bin-major. alpha (beta) is the
    // weight of the sampled style in the acoustic (prosodic) half; noiseSeed 0 selects the noise
    // source's fixed default seed. Errors are StyleTTS2Error: invalidTensorShape for an empty id
    // list, a mel of the wrong size and model outputs of unusable sizes, noBucketAvailable for
    // more than 256 ids, inferenceFailed for a failed prediction or missing outputs,
    // notInitialized for a model the store lacks, and the store's bucket errors.
    std::vector<float> synthesize(const std::vector<std::int32_t>& tokenIds, const std::vector<float>& referenceMel,
                                  std::int64_t referenceMelFrames, float alpha, float beta, std::uint64_t noiseSeed,
                                  std::stop_token stop = {});

    // The output names of a model's description in ascending order.
    static std::vector<std::string> orderedOutputs(const platform::coreml::MLModel& model);

private:
    const AppLogger logger_;
    const std::shared_ptr<StyleTTS2ModelStore> store_;
};

}  // namespace aurivox

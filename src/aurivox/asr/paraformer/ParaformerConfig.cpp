/*
 * Picks the encoder's padded input length; 300 frames, for instance, get 512.
 */
#include "aurivox/asr/paraformer/ParaformerConfig.h"

#include "aurivox/asr/detail/Buckets.h"

namespace aurivox {

int ParaformerConfig::pickEncoderBucket(int frames) { return detail::firstBucketHolding(encoderBuckets, frames); }

}  // namespace aurivox

/*
 * Picks the encoder input length from the ascending buckets: 300 frames get 512.
 */
#include "aurivox/asr/sensevoice/SenseVoiceConfig.h"

#include "aurivox/asr/detail/Buckets.h"

namespace aurivox {

int SenseVoiceConfig::pickBucket(int frames) { return detail::firstBucketHolding(buckets, frames); }

}  // namespace aurivox

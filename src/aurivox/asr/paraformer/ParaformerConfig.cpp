#include "aurivox/asr/paraformer/ParaformerConfig.h"

namespace aurivox {

int ParaformerConfig::pickEncoderBucket(int frames) {
    for (const int bucket : encoderBuckets)
        if (bucket >= frames) return bucket;
    return encoderBuckets.back();
}

}  // namespace aurivox

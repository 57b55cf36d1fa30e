#include "aurivox/asr/sensevoice/SenseVoiceConfig.h"

namespace aurivox {

int SenseVoiceConfig::pickBucket(int frames) {
    for (const int bucket : buckets)
        if (bucket >= frames) return bucket;
    return buckets.back();
}

}  // namespace aurivox

#pragma once

#include "platform/foundation/Json.h"

namespace aurivox {

// The engine settings of the repository's "tts.json"; other keys of the file are ignored. The
// record encodes back with the same keys.
struct Supertonic3Config {
    struct AEConfig {
        int sampleRate = 44'100;     // "sample_rate": output sample rate in Hz
        int baseChunkSize = 512;     // "base_chunk_size": waveform samples per latent frame
        bool operator==(const AEConfig&) const = default;
    };
    struct TTLConfig {
        int chunkCompressFactor = 6;  // "chunk_compress_factor": latent frames per latent step
        int latentDim = 24;           // "latent_dim": channels of one latent frame
        bool operator==(const TTLConfig&) const = default;
    };

    AEConfig ae;    // "ae"
    TTLConfig ttl;  // "ttl"

    // The built-in settings (Supertonic3Constants).
    static Supertonic3Config defaults() { return {}; }

    // All four keys required, each a whole number above zero (the latent sizing divides by
    // them) and at most a bound no model comes near (sample rate 768,000, base chunk size
    // 65,536, compress factor 1,024, latent dimension 4,096), so the sizes multiplied from them
    // stay small; throws platform::foundation::JsonError naming what is wrong.
    static Supertonic3Config fromJson(const platform::foundation::Json& json);
    platform::foundation::Json toJson() const;

    bool operator==(const Supertonic3Config&) const = default;
};

}  // namespace aurivox

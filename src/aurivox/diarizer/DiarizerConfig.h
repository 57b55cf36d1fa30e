#pragma once

namespace aurivox {

// Settings of the chunked diarizer, fields in their fixed order. Callers copy defaultConfig()
// and change a field or two; a default-made record equals it.
struct DiarizerConfig {
    // Base cosine distance. The diarizer hands its speaker database 1.2 times this value as
    // the assignment threshold and 0.8 times it as the embedding-update threshold.
    float clusteringThreshold = 0.7f;
    float minSpeechDuration = 1.0f;           // seconds: least speech for a new speaker or a segment
    float minEmbeddingUpdateDuration = 2.0f;  // seconds, handed to the speaker database unchanged
    float minSilenceGap = 0.5f;               // seconds; carried only
    int numClusters = -1;                     // carried only
    float minActiveFramesCount = 10.0f;       // frames a local speaker needs to count in a chunk
    bool debugMode = false;                   // the result also carries the speaker snapshot and timings
    float chunkDuration = 10.0f;              // seconds, taken to the nearest whole second before use
    float chunkOverlap = 0.0f;                // seconds, taken to the nearest whole second before use

    static const DiarizerConfig& defaultConfig();

    bool operator==(const DiarizerConfig&) const = default;
};

}  // namespace aurivox

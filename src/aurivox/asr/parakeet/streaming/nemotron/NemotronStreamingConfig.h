#pragma once

#include <cstdint>
#include <filesystem>
#include <vector>

namespace aurivox {

// The shape constants of a Nemotron streaming model, from the metadata.json of its folder.
// A record made with no file describes the 2240 ms model; a file that lacks a key (or gives it
// as anything but an integral number, or an array of them, that fits the field) falls back to
// the 1120 ms model's constant for that key alone, never derived from another key.
struct NemotronStreamingConfig {
    int sampleRate = 16000;        // "sample_rate"; carried only (input is always 16 kHz)
    int melFeatures = 128;         // "mel_features": bands of the front end and of the mel cache
    int chunkMelFrames = 224;      // "chunk_mel_frames": new mel frames per chunk
    int chunkMs = 2240;            // "chunk_ms": for names and logs
    int preEncodeCache = 9;        // "pre_encode_cache": mel frames carried ahead of each chunk
    int totalMelFrames = 233;      // "total_mel_frames": width of the encoder's mel input
    int vocabSize = 1024;          // "vocab_size"; carried only
    int blankIdx = 1024;           // "blank_idx"
    int encoderDim = 1024;         // "encoder_dim"; carried only
    int decoderHidden = 640;       // "decoder_hidden"
    int decoderLayers = 2;         // "decoder_layers"
    std::vector<std::int64_t> cacheChannelShape{1, 24, 70, 1024};  // "cache_channel_shape"
    std::vector<std::int64_t> cacheTimeShape{1, 24, 1024, 8};      // "cache_time_shape"

    // 16 kHz samples per chunk: chunkMelFrames × 160 (the hop, whatever sampleRate says).
    int chunkSamples() const { return chunkMelFrames * 160; }

    // Reads the file. Throws the reading error, the parser's JsonError, or
    // ASRError::processingFailed "Invalid metadata.json format" for JSON that is not an object.
    // Unusable values take their fallbacks; nothing is checked between fields.
    static NemotronStreamingConfig fromFile(const std::filesystem::path& metadataJson);

    // Whether a recognizer can be sized from the record: at least one band, chunk frame, total
    // frame, decoder layer and hidden unit, no negative cache length, cache shapes of positive
    // extents, a chunk of at most 2^31 samples and no tensor of more than 2^28 elements. Throws
    // ASRError::processingFailed "Invalid metadata.json: <key>=<value>" for the first that fails.
    void checkUsable() const;

    bool operator==(const NemotronStreamingConfig&) const = default;
};

}  // namespace aurivox

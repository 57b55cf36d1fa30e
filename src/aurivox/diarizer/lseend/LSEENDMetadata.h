#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/foundation/Json.h"

namespace aurivox {

// The record an LS-EEND bundle carries about itself (as JSON text under the key "config" of its
// creator-defined metadata): every size of the model's inputs, outputs and recurrent memory,
// and the feature front end it expects. Nothing of LS-EEND has a size of its own; all of it is
// derived from here. A plain value record.
struct LSEENDMetadata {
    std::int64_t chunkSize = 0;          // output frames per model call (mask length, probability rows)
    float frameDurationSeconds = 0;      // seconds per output frame
    std::int64_t maxSpeakers = 0;        // speaker columns of the probability output
    std::int64_t sampleRate = 0;         // Hz the front end works at
    std::int64_t maxNspks = 0;           // second dimension of the decoder memory
    std::int64_t hopLength = 0;          // samples between mel frames
    std::int64_t winLength = 0;          // Hann window, in samples
    std::int64_t nMels = 0;              // mel bands per frame
    std::int64_t contextSize = 0;        // mel frames of context on each side of a chunk
    std::int64_t subsampling = 0;        // mel frames per output frame
    std::int64_t convDelay = 0;          // output frames the model's output lags its input
    std::int64_t nUnits = 0;             // model width
    std::int64_t nHeads = 0;             // attention heads
    std::int64_t encNLayers = 0;         // encoder layers
    std::int64_t decNLayers = 0;         // decoder layers
    std::int64_t convKernelSize = 0;     // frames in the encoder's convolution cache

    // Every value is the record's; the sizes of an unchecked record may wrap around, so callers
    // size nothing before validate() has passed.
    // (chunkSize − 1) × subsampling + 2 × contextSize + 1: mel frames in one model input.
    std::int64_t melFrames() const;
    // The smallest power of two not below winLength; 0 for winLength below 1 (and for one
    // above 2^62, which has none in 64 bits).
    std::int64_t nFFT() const;
    // nUnits / nHeads, truncating; 0 when nHeads is 0.
    std::int64_t headDim() const;

    // Decodes one JSON object. Every key is converted from snake case first (chunk_size and
    // chunkSize both match chunkSize); all sixteen fields are required, integers except
    // frameDurationSeconds; other keys are ignored. Throws platform::foundation::JsonError for
    // text that is not JSON, a value that is not an object, and a missing or mistyped field.
    // Each value is range-checked as it is read: every count a whole number from 1 (contextSize
    // and convDelay from 0) to 2^28, the frame duration finite, positive, at most 60 s and
    // positive as a float; anything else throws LSEENDError::initializationFailed
    // "Invalid LS-EEND metadata: <field>=<value as written>".
    static LSEENDMetadata decode(std::string_view jsonText);
    static LSEENDMetadata fromJson(const platform::foundation::Json& object);
    // One JSON object with the sixteen fields in order, under their camelCase names.
    std::string encode() const;

    // Refuses a record nothing can be sized from, before anything is: every count at least 1
    // (contextSize and convDelay at least 0), a finite positive frame duration, a right context
    // (contextSize − subsampling + 1) of at least 0, nFFT / 2 at least hopLength, a sample rate
    // that fits 32 bits, and every array the record sizes (the six memory tensors, the model's
    // inputs and output, the decoder mask, the audio chunk, the flush padding and the mel filter
    // bank) of at most 2^28 elements, computed without overflow. Throws
    // LSEENDError::initializationFailed "Invalid LS-EEND metadata: <field>=<value>" (for an
    // array, its name and its element count, or "overflow").
    void validate() const;

    bool operator==(const LSEENDMetadata&) const = default;
};

}  // namespace aurivox

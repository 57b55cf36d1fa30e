#pragma once

#include <functional>
#include <string>

#include "platform/avfoundation/AVAudioPCMBuffer.h"

namespace aurivox {

// The contract of every streaming engine of the speech package, so that the variant factory
// can hand out any engine behind one type and a sliding-window session can keep one engine per
// audio source without knowing which model family it runs.
//
// Calling order: create the engine; optionally register the callback; loadModels(); then, for
// as long as audio arrives, appendAudio() followed by processBufferedAudio() (either may be
// repeated); finish() at the end of the stream; then reset() for another stream with the same
// models, or cleanup() to release them.
//
// Every engine is a serialised object: it holds one lock for a whole operation, model runs
// included, so operations from several threads run one at a time. Callbacks run on the
// calling thread with that lock held and must not call back into the engine. Errors are
// thrown unchanged (conversion errors, model-hub and model-loading errors, ASRError,
// RnntDecoderError); after a failed operation the engine stays usable.
class StreamingAsrManager {
public:
    // Receives the whole transcript so far, never only the new words. May run on any thread.
    using PartialTranscriptCallback = std::function<void(const std::string& transcript)>;

    virtual ~StreamingAsrManager() = default;

    // A human-readable name of the engine and its chunking ("Parakeet EOU 120M (160ms)").
    virtual std::string displayName() const = 0;
    // Fetches the engine's model set into the default cache when it is missing and loads it.
    // On failure the engine stays unloaded.
    virtual void loadModels() = 0;
    // Converts the buffer (any format) to 16 kHz mono float samples and appends them to the
    // pending samples; no model runs. On a conversion failure nothing is appended.
    virtual void appendAudio(const platform::avfoundation::AVAudioPCMBuffer& buffer) = 0;
    // Runs the model over every whole chunk pending, oldest first, dropping each chunk's shift
    // after it, so that fewer samples than one chunk remain. With less than one chunk pending
    // it does nothing, loaded or not. ASRError::notInitialized when a chunk is due and the
    // models are not loaded; chunks processed before a failure keep their effect.
    virtual void processBufferedAudio() = 0;
    // Processes everything still pending (whole chunks first, then the rest padded with zeros
    // to one chunk), discards what remains and returns the final transcript of the stream.
    virtual std::string finish() = 0;
    // Forgets the pending samples, the decoded tokens, their timings and the model state
    // carried between chunks; keeps the loaded models and the callbacks.
    virtual void reset() = 0;
    // reset() and the release of the loaded models. Never fails.
    virtual void cleanup() noexcept = 0;
    // Replaces the stored callback (at most one is kept).
    virtual void setPartialTranscriptCallback(PartialTranscriptCallback callback) = 0;
    // The whole transcript decoded so far; empty while no tokenizer is loaded.
    virtual std::string getPartialTranscript() const = 0;
};

}  // namespace aurivox

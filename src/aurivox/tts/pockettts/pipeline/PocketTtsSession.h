#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <stop_token>
#include <string>

#include "aurivox/shared/AsyncStream.h"
#include "aurivox/tts/pockettts/PocketTtsLanguage.h"
#include "aurivox/tts/pockettts/assets/PocketTtsConstantsBundle.h"
#include "aurivox/tts/pockettts/assets/PocketTtsVoiceData.h"
#include "aurivox/tts/pockettts/pipeline/PocketTtsAudioFrame.h"
#include "aurivox/tts/pockettts/pipeline/PocketTtsKVCacheState.h"
#include "aurivox/tts/pockettts/pipeline/PocketTtsLayerKeys.h"
#include "aurivox/tts/pockettts/pipeline/PocketTtsMimiKeys.h"
#include "aurivox/tts/pockettts/pipeline/PocketTtsMimiState.h"
#include "aurivox/tts/pockettts/pipeline/PocketTtsStateModels.h"
#include "platform/coreml/MLModel.h"
#include "platform/coreml/MLMultiArray.h"

namespace aurivox {

// The incremental form of the synthesizer: text is fed piece by piece with enqueue() while the
// frames come out on one stream, in order, each as soon as it is decoded. Every piece is one
// utterance, cut into chunks on its own and numbered (utteranceIndex, from 0, counting the
// pieces that are not blank); text that arrives while an utterance is being generated waits
// behind it. The voice is conditioned once per session; each chunk starts from it again (a copy
// of the voice's cache, or the stateful model's voice snapshot restored), while the Mimi decoder
// state and the noise generator run on across chunks and utterances.
//
// Two kinds, fixed when made: a cache session drives the cache-based models, a stateful session
// the one stateful model (its engine and half-precision voice snapshot made at its first chunk).
// Sessions are made and started by PocketTtsSynthesizer::makeSession and makeStateSession.
//
// Threads: one generation thread per session, started by start(), runs every chunk; enqueue(),
// finish() and cancel() may be called from any thread, also while a chunk is generating. The
// generation thread keeps what it needs alive until its loop has ended, so the frame stream
// always ends even when the caller keeps only the stream.
//
// Ends: the frame stream ends exactly once: normally once the input is closed and every queued
// text is spoken, or on cancellation (cancel(), or the frame stream dropped by all who hold it:
// its consumer and the session, which keeps it for frames(); a step already running completes
// and its frame is delivered); with the error of a failing chunk
// after the frames already made (queued texts are then not spoken). Any end closes the text
// input, so later enqueue() calls have no effect. Releasing the session closes its input as
// finish() does: what was queued is still spoken.
class PocketTtsSession {
public:
    using FrameStream = AsyncStream<PocketTtsSynthesizer::AudioFrame>;
    using Model = std::shared_ptr<platform::coreml::MLModel>;

    // What both kinds hold.
    struct Common {
        PocketTtsSynthesizer::MimiState mimiState;
        PocketTtsConstantsBundle constants;
        Model mimiModel;
        PocketTtsMimiKeys mimiKeys;
        platform::coreml::MLMultiArrayPtr bosEmb;
        float temperature = 0.0F;
        std::uint64_t seed = 0;
        PocketTtsLanguage language = PocketTtsLanguage::english;
        // As requested: the session limits it to what the voice leaves of the cache.
        std::int64_t maxTokensPerChunk = 0;
    };

    // The cache-based models of a cache session, with the cache the voice's conditioning left
    // (never written: every chunk works on a copy).
    struct CacheModels {
        PocketTtsSynthesizer::KVCacheState voiceKVSnapshot;
        Model condModel;
        // The batched conditioning model, or the cond_step model again.
        Model condPrefillModel;
        bool useCondPrefill = false;
        Model stepModel;
        Model flowModel;
        PocketTtsLayerKeys condLayerKeys;
        std::optional<PocketTtsLayerKeys> condPrefillLayerKeys;
        PocketTtsLayerKeys flowlmLayerKeys;
    };

    // A cache session (not started). The voice's cache position is its first layer's counter;
    // the chunk limit becomes effectiveMaxTokensPerChunk of the request and that position, whose
    // errors fail the construction.
    PocketTtsSession(CacheModels models, Common common);
    // A stateful session (not started): the voice's position is voiceCachePosition of the voice;
    // otherwise as above.
    PocketTtsSession(PocketTtsStateModels stateModels, PocketTtsVoiceData voiceData, Common common);

    // Closes the text input (see above); cancels nothing.
    ~PocketTtsSession();
    PocketTtsSession(const PocketTtsSession&) = delete;
    PocketTtsSession& operator=(const PocketTtsSession&) = delete;

    // The output; one consumer. Every frame carries its utteranceIndex.
    std::shared_ptr<FrameStream> frames() const { return frames_; }

    // Queues a text; never waits for generation. Dropped once the input is closed.
    void enqueue(std::string text);
    // Closes the text input; texts already queued are still spoken.
    void finish();
    // Stops generation at the next step boundary and closes the input, then waits until the
    // generation thread has ended (at once when it already has, or was never started).
    void cancel();
    // Starts the generation thread; later calls do nothing. The factories call it once. A stop
    // requested on `stop` acts as cancel() without the wait.
    void start(std::stop_token stop = {});

    // The token limit of one chunk, after adjustment to the voice.
    std::int64_t maxTokensPerChunk() const;
    // Cache positions the voice's conditioning takes.
    std::int64_t voiceCachePosition() const;

    struct Core;

private:
    std::shared_ptr<Core> core_;
    std::shared_ptr<FrameStream> frames_;
};

}  // namespace aurivox

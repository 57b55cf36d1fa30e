/*
 * Turns one chunk of samples into tokens by running the mel front end, the encoder and the
 * decoder, while caches and decoder state carry over from call to call in members. While a chunk
 * is being decoded, the next one may already be encoded on a worker thread; its result is parked
 * in the prefetched members for the following call. Because that call takes the parked encoding
 * without comparing samples, chunks must arrive in order and the announced next chunk must be the
 * one passed next. State is marked before the encoder runs and put back if the work throws. An
 * optional loudness gate can skip quiet chunks altogether.
 */
#include <chrono>
#include <cstddef>
#include <cstring>
#include <exception>
#include <stop_token>

#include "aurivox/asr/parakeet/detail/ShapeText.h"
#include "aurivox/asr/parakeet/streaming/detail/WorkerThread.h"
#include "aurivox/asr/parakeet/streaming/detail/ModelOutputs.h"
#include "aurivox/asr/parakeet/streaming/nemotron/StreamingNemotronMultilingualAsrManager.h"
#include "aurivox/shared/ASRError.h"
#include "aurivox/shared/StringUtils.h"
#include "platform/accelerate/vDSP.h"
#include "platform/coreml/MLDictionaryFeatureProvider.h"

namespace aurivox {

namespace {

using platform::coreml::MLDictionaryFeatureProvider;
using platform::coreml::MLFeatureValue;
using platform::coreml::MLMultiArray;
using platform::coreml::MLMultiArrayPtr;
using platform::coreml::MLPredictionOptions;

constexpr std::string_view asrManagerPipelineFamily = "Nemotron multilingual";
constexpr std::int64_t samplesPerFrame = 1280;  // one 80 ms encoder frame
// Last dimension demanded of encoder_proj; a model that projects to another width is turned down
// before any decoding.
constexpr std::int64_t projectedWidth = 640;

// steady_clock does not run backwards, so the difference is not negative and the cast to unsigned
// is harmless.
std::uint64_t nanosSince(std::chrono::steady_clock::time_point start) {
    return static_cast<std::uint64_t>(
        std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now() - start).count());
}

// The comparison is strict: a level exactly at the threshold is not quiet. An empty span counts as
// quiet and returns before the RMS routine is given a zero length.
bool quiet(std::span<const float> samples, float threshold) {
    if (samples.empty()) return true;
    // A NaN loudness compares false: it does not count as quiet.
    return platform::accelerate::vDSP::rmsqv(samples.data(), samples.size()) < threshold;
}

}  // namespace

// What a failed chunk puts back, so that a retry decodes it as if for the first time.
struct StreamingNemotronMultilingualAsrManager::ChunkMarks {
    // A length is enough as long as a chunk appends at the end of the list; restoreChunk cuts back
    // to it.
    std::size_t tokenIds = 0;
    std::size_t tokenTimings = 0;
    std::optional<std::string> firstDetectedLanguage;
    std::optional<NemotronVocabularyBias> vocabularyBias;
    // Pointers to the arrays, not copies of their contents. That suits a chunk that replaces these
    // members with the encoder's output arrays.
    MLMultiArrayPtr cacheChannel, cacheTime, cacheLen, melCache, prefetchedEncoded, prefetchedEncoderProj;
    // The bytes of every buffer of the encoder's own state.
    std::map<std::string, std::vector<std::byte>> encoderState;
};

// Returns 0 for "gate off", which is also the answer for an unset or unparsable variable. "0.01"
// gives 0.01, while "0", "1" and "-0.2" all give 0, as both ends of the range are excluded.
float StreamingNemotronMultilingualAsrManager::readVadRmsThreshold(const platform::foundation::Environment& environment) {
    const std::optional<std::string> value = environment.value("AURIVOX_VAD_RMS_THRESHOLD");
    const std::optional<float> number = value ? StringUtils::posixFloat(*value) : std::nullopt;
    // The range test is written positively and then negated, so a NaN fails it too and turns the
    // gate off.
    if (!number || !(*number > 0.0f && *number < 1.0f)) return 0.0f;
    return *number;
}

// Number of quiet chunks in a row at which skipping starts. Unset, unparsable and below-1 values
// all fall back to 2.
std::int64_t StreamingNemotronMultilingualAsrManager::readVadHangoverChunks(
    const platform::foundation::Environment& environment) {
    const std::optional<std::string> value = environment.value("AURIVOX_VAD_HANGOVER_CHUNKS");
    const std::optional<std::int64_t> number = value ? StringUtils::decimalInteger(*value) : std::nullopt;
    return number && *number >= 1 ? *number : 2;
}

// Read from the environment at the first call and kept for the life of the process; a later change
// of the variable has no effect.
float StreamingNemotronMultilingualAsrManager::vadRmsThreshold() {
    static const float threshold = readVadRmsThreshold(platform::foundation::Environment::process());
    return threshold;
}

std::int64_t StreamingNemotronMultilingualAsrManager::vadHangoverChunks() {
    static const std::int64_t chunks = readVadHangoverChunks(platform::foundation::Environment::process());
    return chunks;
}

bool StreamingNemotronMultilingualAsrManager::encoderIsStateful() const { return encoderState_ != nullptr; }

// Checks the layouts the decoder relies on before it indexes into them: encoded is [1, encoderDim,
// T] and the projection is [1, T, 640], with the last two axes the other way round. With
// encoderDim 1024 and encoded [1, 1024, 7], the projection must be [1, 7, 640].
void StreamingNemotronMultilingualAsrManager::requireEncoderShapes(const MLMultiArray& encoded,
                                                                   const MLMultiArray* encoderProj,
                                                                   std::int64_t encoderDim) {
    const auto& shape = encoded.shape();
    if (shape.size() != 3 || shape[0] < 1 || shape[1] != encoderDim)
        throw ASRError::processingFailed(detail::outputName(asrManagerPipelineFamily, "encoder", "encoded") + " has shape " +
                                         detail::shapeListText(shape) + ", expected [1, " + std::to_string(encoderDim) +
                                         ", T]");
    // A model without a projection is accepted; processChunk then decodes from encoded alone.
    if (!encoderProj) return;
    const auto& projected = encoderProj->shape();
    if (projected.size() != 3 || projected[0] < 1 || projected[1] != shape[2] || projected[2] != projectedWidth)
        throw ASRError::processingFailed(detail::outputName(asrManagerPipelineFamily, "encoder", "encoder_proj") + " has shape " +
                                         detail::shapeListText(projected) + ", expected [1, " +
                                         std::to_string(shape[2]) + ", " + std::to_string(projectedWidth) + "]");
}

// Gathers what restoreChunk needs. For a stateful encoder this copies every state buffer, so its
// cost grows with the size of the state and is paid for each chunk that is not skipped.
StreamingNemotronMultilingualAsrManager::ChunkMarks StreamingNemotronMultilingualAsrManager::markChunk() const {
    ChunkMarks marks{accumulatedTokenIds_.size(), accumulatedTokenTimings_.size(), firstDetectedLanguage_,
                     vocabularyBias_,           cacheChannel_,                   cacheTime_,
                     cacheLen_,                 melCache_,                       prefetchedEncoded_,
                     prefetchedEncoderProj_,    {}};
    // A stateful prediction updates its buffers in place, so holding a pointer would not preserve
    // the old values; the bytes themselves are copied.
    if (encoderState_) {
        for (const auto& [name, description] : encoder_->modelDescription().stateDescriptionsByName) {
            static_cast<void>(description);
            encoderState_->withMultiArray(name, [&](MLMultiArray& buffer) {
                const auto* bytes = static_cast<const std::byte*>(buffer.dataPointer());
                marks.encoderState[name].assign(bytes, bytes + buffer.storageByteCount());
            });
        }
    }
    return marks;
}

// Undoes a chunk from its marks, which are used up by it. The marks must come from the same stream
// and the same encoder state, since buffers are matched by name.
void StreamingNemotronMultilingualAsrManager::restoreChunk(ChunkMarks&& marks) {
    // The min keeps resize from growing the list with made-up entries should it already be shorter
    // than the mark.
    accumulatedTokenIds_.resize(std::min(accumulatedTokenIds_.size(), marks.tokenIds));
    transcript_.discardFrom(marks.tokenIds);
    accumulatedTokenTimings_.resize(std::min(accumulatedTokenTimings_.size(), marks.tokenTimings));
    firstDetectedLanguage_ = std::move(marks.firstDetectedLanguage);
    vocabularyBias_ = std::move(marks.vocabularyBias);
    cacheChannel_ = std::move(marks.cacheChannel);
    cacheTime_ = std::move(marks.cacheTime);
    cacheLen_ = std::move(marks.cacheLen);
    melCache_ = std::move(marks.melCache);
    prefetchedEncoded_ = std::move(marks.prefetchedEncoded);
    prefetchedEncoderProj_ = std::move(marks.prefetchedEncoderProj);
    if (encoderState_) {
        for (const auto& [name, bytes] : marks.encoderState)
            encoderState_->withMultiArray(name, [&](MLMultiArray& buffer) {
                // Bounded by the smaller of the two sizes, so neither the saved bytes nor the live
                // buffer is overrun.
                std::memcpy(buffer.dataPointer(), bytes.data(), std::min(bytes.size(), buffer.storageByteCount()));
            });
    }
}

// A stateful encoder is refused because running ahead would advance the state that the stream
// itself depends on. The variable switches prefetching off by being present; its value is not
// looked at.
bool StreamingNemotronMultilingualAsrManager::prefetchWanted(const PrefetchInputs& in) {
    return !in.stateful &&
           !platform::foundation::Environment::process().contains("AURIVOX_DISABLE_TRIPLE_STAGE") && in.cacheChannel &&
           in.cacheTime && in.cacheLen && in.extractor && in.encoder;
}

// Runs on the worker thread and works from the values in its argument, not from members, so the
// decoding thread can go on changing those. Nothing is returned when there is no chunk, the chunk
// is quiet, a stop was requested, or a required output is missing; a wrong shape throws, and the
// caller's lambda catches it.
std::optional<StreamingNemotronMultilingualAsrManager::PrefetchResult>
StreamingNemotronMultilingualAsrManager::prefetchNextChunk(PrefetchInputs in, const std::stop_token& stop) {
    if (!in.nextChunk) return std::nullopt;
    // No hangover here: a quiet next chunk is left to its own call.
    if (in.rmsThreshold > 0 && quiet(*in.nextChunk, in.rmsThreshold)) return std::nullopt;
    const MLMultiArrayPtr mel = in.extractor->melSpectrogram(*in.nextChunk);
    // The last point at which a stop takes effect: once the encoder prediction has begun, it runs
    // to its end.
    if (stop.stop_requested()) return std::nullopt;
    const MLDictionaryFeatureProvider provider({
        {"mel", MLFeatureValue(prependMelCachePure(in.melCache.get(), *mel, in.totalMelFrames, in.melFeatures,
                                                   in.preEncodeCache))},
        {"mel_length", MLFeatureValue(detail::int32Array({1}, static_cast<std::int32_t>(in.totalMelFrames)))},
        {"cache_channel", MLFeatureValue(in.cacheChannel)},
        {"cache_time", MLFeatureValue(in.cacheTime)},
        {"cache_len", MLFeatureValue(in.cacheLen)},
        {"prompt_id", MLFeatureValue(detail::int32Array({1}, in.promptId))},
    });
    // Fresh options: the prepared ones back outputs that the decoder may be reading now.
    const auto output = in.encoder->prediction(provider, MLPredictionOptions{});
    PrefetchResult result{detail::outputArray(*output, "encoded"),         detail::outputArray(*output, "encoder_proj"),
                          detail::outputArray(*output, "cache_channel_out"), detail::outputArray(*output, "cache_time_out"),
                          detail::outputArray(*output, "cache_len_out"),   nullptr};
    // The projection may be absent, but the caches may not: the caller moves them over the
    // stream's own, and a null there would make the next processChunk throw notInitialized.
    if (!result.encoded || !result.cacheChannel || !result.cacheTime || !result.cacheLen) return std::nullopt;
    requireEncoderShapes(*result.encoded, result.encoderProj.get(), in.encoderDim);
    // The end of this chunk's mel becomes the left context for the chunk after it.
    result.newMelCache = extractMelCachePure(*mel, in.melFeatures, in.preEncodeCache);
    return result;
}

// Passing no next chunk just means that nothing is encoded ahead. Models, caches, decoder state
// and tokenizer must be in place beforehand, otherwise it throws before changing anything.
void StreamingNemotronMultilingualAsrManager::processChunk(std::span<const float> chunk,
                                                           const std::optional<std::vector<float>>& nextChunkSamples) {
    if (!melExtractor_ || !encoder_ || !cacheChannel_ || !cacheTime_ || !cacheLen_ || !hState_ || !cState_ ||
        !tokenizer_)
        throw ASRError::notInitialized();
    // Decoding advances this local state. The members take it over once the decode has finished,
    // so a decode that throws leaves them as they were.
    WorkingState state{hState_, cState_, lastToken_};
    // Counts calls, including those skipped below or failing later, whereas processedChunks_
    // counts the ones that ran to the end.
    ++chunkCount_;

    const float threshold = vadRmsThreshold();
    // With a hangover of 2, the sequence loud, quiet, quiet, quiet is decoded, decoded, skipped,
    // skipped. One loud chunk sets the count back to 0.
    if (threshold > 0) {
        if (!quiet(chunk, threshold)) {
            vadConsecutiveLowChunks_ = 0;
        } else if (++vadConsecutiveLowChunks_ >= vadHangoverChunks()) {
            // Skipped: only the clock moves, so later tokens keep their place in the audio.
            ++vadSkipCount_;
            // Whole frames: a chunk of 8960 samples moves the clock by 7.
            absoluteFrameBase_ += static_cast<std::int64_t>(chunk.size()) / samplesPerFrame;
            // No parked encoding is left behind here, provided the caller passes the chunk it
            // announced: prefetchNextChunk declines chunks that are quiet at this same threshold.
            return;
        }
    }

    // Taken after the gate, so that skipped chunks do not pay for the copy, and before the parked
    // encoding is moved out, so that a failure puts it back as well.
    ChunkMarks marks = markChunk();
    try {
        const auto t0 = std::chrono::steady_clock::now();
        MLMultiArrayPtr encoded;
        MLMultiArrayPtr encoderProj;
        // A parked encoding has to be used, not merely may be: encoding the chunk again would
        // start from caches that already include it.
        if (prefetchedEncoded_) {
            // Encoded ahead of time; the caches already stand after this chunk.
            encoded = std::move(prefetchedEncoded_);
            encoderProj = std::move(prefetchedEncoderProj_);
            prefetchedEncoded_.reset();
            prefetchedEncoderProj_.reset();
            prepNanos_ += nanosSince(t0);
        } else {
            const MLMultiArrayPtr mel = melExtractor_->melSpectrogram(chunk);
            prepNanos_ += nanosSince(t0);
            const auto t1 = std::chrono::steady_clock::now();
            const bool stateful = encoderIsStateful();
            // The channel and time caches are inputs for a stateless encoder alone; a stateful one
            // keeps them in encoderState_ but is still given cache_len.
            std::map<std::string, MLFeatureValue> inputs{
                {"mel", MLFeatureValue(prependMelCache(*mel))},
                {"mel_length", MLFeatureValue(detail::int32Array({1}, static_cast<std::int32_t>(config_.totalMelFrames)))},
                {"cache_len", MLFeatureValue(cacheLen_)},
                {"prompt_id", MLFeatureValue(detail::int32Array({1}, currentPromptId_))},
            };
            if (!stateful) {
                inputs.emplace("cache_channel", MLFeatureValue(cacheChannel_));
                inputs.emplace("cache_time", MLFeatureValue(cacheTime_));
            }
            const MLDictionaryFeatureProvider provider(std::move(inputs));
            const MLPredictionOptions options =
                encoderPredictionOptions_ ? *encoderPredictionOptions_ : MLPredictionOptions{};
            const auto output = stateful ? encoder_->prediction(provider, *encoderState_, options)
                                         : encoder_->prediction(provider, options);
            // An output the model does not supply leaves the previous cache standing.
            if (!stateful) {
                if (auto channel = detail::outputArray(*output, "cache_channel_out")) cacheChannel_ = std::move(channel);
                if (auto time = detail::outputArray(*output, "cache_time_out")) cacheTime_ = std::move(time);
            }
            if (auto length = detail::outputArray(*output, "cache_len_out")) cacheLen_ = std::move(length);
            encoded = detail::outputArray(*output, "encoded");
            if (!encoded) throw ASRError::processingFailed("Encoder failed to produce output");
            encoderProj = detail::outputArray(*output, "encoder_proj");
            requireEncoderShapes(*encoded, encoderProj.get(), config_.encoderDim);
            encNanos_ += nanosSince(t1);
            // Replaced after the encoder inputs were built, because prependMelCache had to see the
            // previous chunk's tail.
            melCache_ = extractMelCache(*mel);
        }

        // The next chunk's front end and encoder run while this one is decoded, on values
        // taken now, on the recognizer's worker thread; it is waited for before this call
        // returns, on every path (told to stop first when the decode failed).
        struct PrefetchSlot {
            // Written by the worker; it may be read here once wait() has returned.
            std::optional<PrefetchResult> result;
            bool failed = false;
        } slot;
        // Declared after slot on purpose. Locals are destroyed in reverse order, so this guard
        // waits for the worker before the slot it writes to goes away.
        struct PrefetchWait {
            detail::WorkerThread& worker;
            std::stop_source stop;
            bool running = false;
            ~PrefetchWait() {
                // The normal path has already waited and cleared running, so the stop request is
                // for exits by exception.
                if (!running) return;
                stop.request_stop();
                worker.wait();
            }
        } prefetch{prefetchWorker_, {}, false};
        const bool stateful = encoderIsStateful();
        if (nextChunkSamples && !stateful) {
            // Built after the encoder step, so the caches and melCache_ already include the
            // current chunk. The samples are filled in once prefetchWanted has agreed, which
            // spares copying them for nothing.
            PrefetchInputs inputs{std::nullopt,
                                  stateful,
                                  cacheChannel_,
                                  cacheTime_,
                                  cacheLen_,
                                  melCache_,
                                  prefetchMelExtractor_ ? &*prefetchMelExtractor_ : nullptr,
                                  currentPromptId_,
                                  config_.totalMelFrames,
                                  config_.melFeatures,
                                  config_.preEncodeCache,
                                  config_.encoderDim,
                                  threshold,
                                  encoder_};
            if (prefetchWanted(inputs)) {
                inputs.nextChunk = nextChunkSamples;
                // The inputs are moved into the job and slot is the one thing it shares with this
                // thread. Exceptions become a flag, so none leaves the job.
                prefetchWorker_.run([&slot, inputs = std::move(inputs), stop = prefetch.stop.get_token()]() mutable {
                    try {
                        slot.result = prefetchNextChunk(std::move(inputs), stop);
                    } catch (...) {
                        slot.failed = true;
                    }
                });
                prefetch.running = true;
            }
        }

        const auto decodeStart = std::chrono::steady_clock::now();
        // The T of [1, encoderDim, T], already checked for both ways of getting here.
        const std::int64_t frames = encoded->shape()[2];
        std::vector<int> newTokens;
        // Speculative decoding needs the projection as well as the switch; otherwise frames go
        // through decodeFrames, and zero frames there means nothing to decode.
        if (encoderProj && speculativeEnabled()) {
            runSpeculativeBlankDecodeV2(*encoded, *encoderProj, frames, decoder_, jointNoEncProjBatched_, state,
                                        newTokens, *tokenizer_);
        } else if (frames > 0) {
            decodeFrames(*encoded, encoderProj.get(), state, newTokens);
        }
        decNanos_ += nanosSince(decodeStart);
        lastToken_ = state.token;
        hState_ = std::move(state.h);
        cState_ = std::move(state.c);
        if (!newTokens.empty() && partialCallback_) partialCallback_(decodedSoFar().text);

        if (prefetch.running) {
            prefetchWorker_.wait();
            // Tells the guard that there is nothing left to stop or wait for.
            prefetch.running = false;
        }
        // A failed prefetch holds nothing: the next call runs its own encoder, which reports a
        // broken encoder itself.
        if (slot.result && !slot.failed) {
            // Encoding and caches are adopted together: from here on the caches stand one chunk
            // ahead of the decoder, and a non-null prefetchedEncoded_ is what tells the next call
            // so.
            prefetchedEncoded_ = std::move(slot.result->encoded);
            prefetchedEncoderProj_ = std::move(slot.result->encoderProj);
            cacheChannel_ = std::move(slot.result->cacheChannel);
            cacheTime_ = std::move(slot.result->cacheTime);
            cacheLen_ = std::move(slot.result->cacheLen);
            melCache_ = std::move(slot.result->newMelCache);
        }
        // Moved after the decode, so that during it the base is still this chunk's first frame.
        absoluteFrameBase_ += frames;
        ++processedChunks_;
    } catch (...) {
        // Leaving the try block has already run the guard's destructor, so the worker is idle
        // before the members it was fed from are put back.
        restoreChunk(std::move(marks));
        throw;
    }
}

}  // namespace aurivox

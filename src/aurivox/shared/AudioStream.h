#pragma once

#include <concepts>
#include <cstdint>
#include <functional>
#include <optional>
#include <ranges>
#include <shared_mutex>
#include <span>
#include <type_traits>
#include <vector>

#include "aurivox/shared/AudioConverter.h"
#include "aurivox/shared/AudioStreamChunkingStrategy.h"
#include "aurivox/shared/AudioStreamStartupStrategy.h"
#include "platform/avfoundation/AVAudioPCMBuffer.h"
#include "platform/avfoundation/CMSampleBuffer.h"
#include "platform/foundation/TaskPriority.h"

namespace aurivox {

// Cuts audio that arrives in pieces of any length into chunks of a fixed duration advancing
// by a fixed skip, each stamped with the stream time of its first sample. Chunks come out
// through a bound callback, which every write drives, or by polling.
//
// Time: buffer position i is at bufferStartTime + i ÷ sampleRate seconds; every time in the
// interface (stream start, write times, chunk starts) is on that one time line. Platform
// buffers are converted to mono float at the stream's rate first. A write may say when its
// block ends: a gap is filled with silence, an overlap overwrites the newest samples.
// Overflow (a slow consumer, or a write larger than the buffer) drops samples as the chunking
// strategy says and moves the start time on; no error. Samples that never complete a chunk
// are never delivered.
//
// Any thread may call any operation; state changes run one at a time, reads alongside each
// other. Chunks are meant for one consumer at a time: writes with a callback bound, or one
// polling reader. Callbacks run on the writing thread, outside the stream's lock (the
// asynchronous forms on threads of their own, in no particular order).
class AudioStream {
public:
    // May throw; a throwing callback fails the write that drove it.
    using Callback = std::function<void(const std::vector<float>& chunk, double chunkStartTime)>;
    using AsyncCallback = std::function<void(std::vector<float> chunk, double chunkStartTime)>;

    struct Chunk {
        std::vector<float> chunk;
        double chunkStartTime = 0;
    };

    // chunkSkip: none means the chunk duration; bufferCapacitySeconds: none means chunk
    // duration + chunk skip. Throws AudioStreamError: invalidChunkDuration (chunk below one
    // sample), invalidChunkSkip (skip below one sample or above the chunk), bufferTooSmall
    // (capacity below one chunk); AudioConverterError for a rate no audio format has.
    AudioStream(double chunkDuration, std::optional<double> chunkSkip, double streamStartTime,
                AudioStreamChunkingStrategy chunkingStrategy, AudioStreamStartupStrategy startupStrategy, double sampleRate,
                std::optional<double> bufferCapacitySeconds = std::nullopt);
    AudioStream(const AudioStream&) = delete;
    AudioStream& operator=(const AudioStream&) = delete;

    // Binding replaces the previous callback.
    void bind(Callback callback);
    // Each chunk converted to `Collection` (any container of floats built from an iterator range).
    template <typename Collection>
    void bind(std::function<void(Collection, double)> callback) {
        bind(Callback([callback = std::move(callback)](const std::vector<float>& chunk, double start) {
            callback(Collection(chunk.begin(), chunk.end()), start);
        }));
    }
    // Each chunk handed to a detached task at `priority`; the write does not wait for it.
    void bind(std::optional<platform::foundation::TaskPriority> priority, AsyncCallback callback);
    template <typename Collection>
    void bind(std::optional<platform::foundation::TaskPriority> priority, std::function<void(Collection, double)> callback) {
        bindDetached(priority, [callback = std::move(callback)](const std::vector<float>& chunk) {
            // Converted before the task starts.
            return std::function<void(double)>([callback, converted = Collection(chunk.begin(), chunk.end())](double start) {
                callback(converted, start);
            });
        });
    }
    void unbind();

    // Mono samples at the stream's rate. `atTime` is the stream time at which the block ends.
    // An empty block does nothing.
    void write(std::span<const float> samples, std::optional<double> atTime = std::nullopt);
    // Any other collection of floats is copied first.
    template <std::ranges::input_range Range>
        requires(!std::ranges::contiguous_range<Range> && std::same_as<std::ranges::range_value_t<Range>, float>)
    void write(const Range& samples, std::optional<double> atTime = std::nullopt) {
        const std::vector<float> copy(std::ranges::begin(samples), std::ranges::end(samples));
        write(std::span<const float>(copy), atTime);
    }
    // Converted with the stream's converter first; a conversion failure is thrown and
    // nothing is written.
    void write(const platform::avfoundation::AVAudioPCMBuffer& buffer, std::optional<double> atTime = std::nullopt);
    void write(const platform::avfoundation::CMSampleBuffer& sampleBuffer, std::optional<double> atTime = std::nullopt);

    // The next chunk and its start time, or none while fewer samples than a chunk are buffered.
    std::optional<Chunk> readChunkIfAvailable();
    // The next chunk converted to `Collection`, given to `body` with its start time; none when
    // no chunk is ready (a body returning nothing gives whether a chunk was there). The
    // body's failure passes through.
    template <typename Collection = std::vector<float>, typename Body>
    auto withChunkIfAvailable(Body&& body) {
        using Result = std::invoke_result_t<Body, Collection, double>;
        std::optional<Chunk> next = readChunkIfAvailable();
        if constexpr (std::is_void_v<Result>) {
            if (!next) return false;
            body(Collection(next->chunk.begin(), next->chunk.end()), next->chunkStartTime);
            return true;
        } else {
            if (!next) return std::optional<Result>();
            return std::optional<Result>(body(Collection(next->chunk.begin(), next->chunk.end()), next->chunkStartTime));
        }
    }

    double sampleRate() const { return sampleRate_; }
    double chunkDuration() const { return chunkDuration_; }
    double chunkSkip() const { return chunkSkip_; }
    std::int64_t chunkSize() const { return chunkSize_; }
    std::int64_t skipSize() const { return skipSize_; }
    AudioStreamChunkingStrategy chunkingStrategy() const { return chunkingStrategy_; }
    double chunkOverlap() const { return chunkDuration_ - chunkSkip_; }
    std::int64_t overlapSize() const { return chunkSize_ - skipSize_; }
    bool hasNewChunk() const;

private:
    void bindDetached(std::optional<platform::foundation::TaskPriority> priority,
                      std::function<std::function<void(double)>(const std::vector<float>&)> prepare);
    void deliver(std::span<const float> samples, std::optional<double> atTime);
    // Under the exclusive lock.
    void place(std::span<const float> samples, std::optional<double> atTime);
    void appendSamples(std::span<const float> samples);
    void appendZeros(std::int64_t zeros, std::int64_t reserve);
    std::int64_t prepare(std::int64_t count, std::int64_t cap, std::int64_t shift);
    void forget(std::int64_t count);
    std::optional<Chunk> takeChunk();

    double sampleRate_;
    double chunkDuration_;
    double chunkSkip_;
    std::int64_t chunkSize_;
    std::int64_t skipSize_;
    AudioStreamChunkingStrategy chunkingStrategy_;
    std::int64_t writeIndex_ = 0;
    Callback callback_;
    std::int64_t temporaryChunkSize_ = 0;
    double bufferStartTime_ = 0;
    std::vector<float> buffer_;
    mutable std::shared_mutex queue_;  // shared sections read, exclusive sections change
    AudioConverter converter_;
};

}  // namespace aurivox

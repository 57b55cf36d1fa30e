/*
 * Collects incoming samples in a fixed-size buffer and cuts them into chunks that may overlap.
 * Each write goes through deliver, which lets place position the block by its time and then hands
 * finished chunks to the callback; without a callback they wait for readChunkIfAvailable.
 * writeIndex_ is the number of samples held and bufferStartTime_ the time of the first one, so
 * code that drops samples must move both together. That state is guarded by queue_, and place,
 * takeChunk and the helpers they call expect the caller to hold it exclusively.
 */
#include "aurivox/shared/AudioStream.h"

#include <algorithm>
#include <cmath>
#include <mutex>

#include "aurivox/shared/AudioConverterError.h"
#include "aurivox/shared/AudioStreamError.h"
#include "platform/avfoundation/AVAudioFormat.h"
#include "platform/foundation/DetachedTask.h"

namespace aurivox {

using platform::avfoundation::AVAudioCommonFormat;
using platform::avfoundation::AVAudioFormat;
using Case = AudioStreamError::Case;

namespace {

// seconds × rate rounded to the nearest sample (halves away from zero); none when that is
// not a number a buffer can be measured in.
std::optional<std::int64_t> samplesIn(double seconds, double rate) {
    const double samples = std::round(seconds * rate);
    // The limit lies just below 2^53, up to which a double holds whole numbers exactly, so the
    // cast neither overflows nor loses a sample.
    if (!std::isfinite(samples) || std::fabs(samples) > 9.0e15) return std::nullopt;
    return static_cast<std::int64_t>(samples);
}

std::int64_t validChunkSize(double chunkDuration, double sampleRate) {
    const auto size = samplesIn(chunkDuration, sampleRate);
    if (!size || *size < 1) throw AudioStreamError(Case::invalidChunkDuration);
    return *size;
}

// A skip above the chunk size would leave holes between chunks and make the silent lead-in,
// chunkSize_ − skipSize_, negative.
std::int64_t validSkipSize(double chunkSkip, double sampleRate, std::int64_t chunkSize) {
    const auto size = samplesIn(chunkSkip, sampleRate);
    if (!size || *size < 1 || *size > chunkSize) throw AudioStreamError(Case::invalidChunkSkip);
    return *size;
}

// The capacity must hold at least one whole chunk, or a full chunk could never become ready. The
// zeros matter as well: startSilent counts the first of them as audio already received.
std::vector<float> validBuffer(double capacitySeconds, double sampleRate, std::int64_t chunkSize) {
    const auto capacity = samplesIn(capacitySeconds, sampleRate);
    if (!capacity || *capacity < chunkSize) throw AudioStreamError(Case::bufferTooSmall);
    return std::vector<float>(static_cast<std::size_t>(*capacity), 0.0f);
}

AVAudioFormat streamFormat(double sampleRate) {
    auto format = AVAudioFormat::make(AVAudioCommonFormat::pcmFormatFloat32, sampleRate, 1, false);
    if (!format) throw AudioConverterError::failedToCreateSourceFormat();
    return *format;
}

}  // namespace

// Members are initialised in their order of declaration, and several initialisers read earlier
// members, so chunkDuration_, chunkSkip_ and chunkSize_ must stay declared ahead of those that use
// them. Without a skip, chunks follow each other without overlap.
AudioStream::AudioStream(double chunkDuration, std::optional<double> chunkSkip, double streamStartTime,
                         AudioStreamChunkingStrategy chunkingStrategy, AudioStreamStartupStrategy startupStrategy, double sampleRate,
                         std::optional<double> bufferCapacitySeconds)
    : sampleRate_(sampleRate),
      chunkDuration_(chunkDuration),
      chunkSkip_(chunkSkip.value_or(chunkDuration)),
      chunkSize_(validChunkSize(chunkDuration_, sampleRate)),
      skipSize_(validSkipSize(chunkSkip_, sampleRate, chunkSize_)),
      chunkingStrategy_(chunkingStrategy),
      buffer_(validBuffer(bufferCapacitySeconds.value_or(chunkDuration_ + chunkSkip_), sampleRate, chunkSize_)),
      converter_(streamFormat(sampleRate), false) {
    // With chunks of 32,000 samples and a skip of 8000, startSilent begins with 24,000 zeros and
    // needs 8000 samples for its first full chunk. rampUpChunkSize also needs 8000 but emits a
    // short chunk, and waitForFullChunk needs all 32,000.
    switch (startupStrategy) {
        case AudioStreamStartupStrategy::startSilent:
            // The first chunk is a lead-in of silence followed by the first skip of audio.
            writeIndex_ = chunkSize_ - skipSize_;
            temporaryChunkSize_ = chunkSize_;
            bufferStartTime_ = streamStartTime - (chunkDuration_ - chunkSkip_);
            break;
        case AudioStreamStartupStrategy::rampUpChunkSize:
            temporaryChunkSize_ = skipSize_;
            bufferStartTime_ = streamStartTime;
            break;
        case AudioStreamStartupStrategy::waitForFullChunk:
            temporaryChunkSize_ = chunkSize_;
            bufferStartTime_ = streamStartTime;
            break;
    }
}

void AudioStream::bind(Callback callback) {
    std::unique_lock lock(queue_);
    callback_ = std::move(callback);
}

void AudioStream::bind(std::optional<platform::foundation::TaskPriority> priority, AsyncCallback callback) {
    bindDetached(priority, [callback = std::move(callback)](const std::vector<float>& chunk) {
        return std::function<void(double)>([callback, chunk](double start) { callback(chunk, start); });
    });
}

// prepare runs on the delivering thread while the chunk reference is still valid; only the
// function it returns moves into the detached task. Whatever that function needs from the chunk
// must therefore be copied in prepare.
void AudioStream::bindDetached(std::optional<platform::foundation::TaskPriority> priority,
                               std::function<std::function<void(double)>(const std::vector<float>&)> prepare) {
    bind(Callback([priority, prepare = std::move(prepare)](const std::vector<float>& chunk, double start) {
        platform::foundation::DetachedTask::start(priority, [task = prepare(chunk), start] { task(start); });
    }));
}

// A delivery that has already copied the callback may still make one call after this returns.
void AudioStream::unbind() {
    std::unique_lock lock(queue_);
    callback_ = nullptr;
}

bool AudioStream::hasNewChunk() const {
    std::shared_lock lock(queue_);
    return writeIndex_ >= temporaryChunkSize_;
}

void AudioStream::write(std::span<const float> samples, std::optional<double> atTime) { deliver(samples, atTime); }

// Converted to the stream's rate first, since place counts the block's length in samples at
// sampleRate_.
void AudioStream::write(const platform::avfoundation::AVAudioPCMBuffer& buffer, std::optional<double> atTime) {
    const std::vector<float> samples = converter_.resampleBuffer(buffer);
    deliver(samples, atTime);
}

void AudioStream::write(const platform::avfoundation::CMSampleBuffer& sampleBuffer, std::optional<double> atTime) {
    // Converted even when it already matches, as the converter's sample-buffer path does.
    const std::vector<float> samples =
        converter_.convertBuffer(converter_.extractAVAudioPCMBuffer(sampleBuffer), converter_.targetFormat());
    deliver(samples, atTime);
}

// The callback is called with queue_ unlocked, so it may itself write, bind or unbind without
// deadlock. It is copied again after each chunk, so a change made meanwhile takes effect from the
// next one.
void AudioStream::deliver(std::span<const float> samples, std::optional<double> atTime) {
    if (samples.empty()) return;
    {
        std::unique_lock lock(queue_);
        place(samples, atTime);
    }
    Callback callback;
    {
        std::shared_lock lock(queue_);
        callback = callback_;
    }
    while (callback && hasNewChunk()) {
        std::optional<Chunk> chunk;
        {
            std::unique_lock lock(queue_);
            chunk = takeChunk();
        }
        if (!chunk) break;  // another consumer took it
        callback(chunk->chunk, chunk->chunkStartTime);
        std::shared_lock lock(queue_);
        callback = callback_;
    }
}

// The first check takes just a shared lock. Another reader may take the chunk before the exclusive
// lock is held, which is why takeChunk checks again.
std::optional<AudioStream::Chunk> AudioStream::readChunkIfAvailable() {
    if (!hasNewChunk()) return std::nullopt;
    std::unique_lock lock(queue_);
    return takeChunk();
}

// atTime is the time of the block's end. At 16,000 Hz with a start time of 0, 8000 samples held
// and a block of 1600, the block would end at 9600: atTime 0.7 s means 11,200, so 1600 zeros go in
// first, while 0.5 s means 8000, so writing restarts at 6400.
void AudioStream::place(std::span<const float> samples, std::optional<double> atTime) {
    const auto n = static_cast<std::int64_t>(samples.size());
    const auto start = samplesIn(bufferStartTime_, sampleRate_);
    const auto target = atTime ? samplesIn(*atTime, sampleRate_) : std::nullopt;
    // A time that is not a number of samples (not finite) is taken as no time at all.
    if (start && target) {
        const std::int64_t end = *start + writeIndex_ + n;
        const std::int64_t gap = *target - end;
        if (gap > 0) {
            appendZeros(gap, n);
        } else if (gap < 0) {
            // The block overlaps the newest buffered samples: it overwrites them, reaching back
            // before the buffer's start if need be.
            writeIndex_ += gap;
            if (writeIndex_ < 0) {
                bufferStartTime_ += static_cast<double>(writeIndex_) / sampleRate_;
                writeIndex_ = 0;
            }
        }
    }
    appendSamples(samples);
}

// On overflow useMostRecent cuts the content down to one current chunk, while useFixedSkip drops
// just enough to fill the buffer exactly. If not all new samples fit, the last k are kept.
void AudioStream::appendSamples(std::span<const float> samples) {
    const auto capacity = static_cast<std::int64_t>(buffer_.size());
    const std::int64_t shift = chunkingStrategy_ == AudioStreamChunkingStrategy::useMostRecent ? temporaryChunkSize_ : capacity;
    const auto n = static_cast<std::int64_t>(samples.size());
    const std::int64_t k = prepare(n, capacity, shift);
    if (k >= 1) {
        std::copy(samples.end() - k, samples.end(), buffer_.begin() + writeIndex_);
        writeIndex_ += k;
    }
}

// Leaves room for the reserve samples that follow, so appending them does not overflow again. The
// fill is bounded by the buffer even for a huge gap. When the block alone exceeds what is to be
// kept, shift is negative and no zeros are written.
void AudioStream::appendZeros(std::int64_t zeros, std::int64_t reserve) {
    const auto capacity = static_cast<std::int64_t>(buffer_.size());
    const std::int64_t shift =
        (chunkingStrategy_ == AudioStreamChunkingStrategy::useMostRecent ? temporaryChunkSize_ : capacity) - reserve;
    const std::int64_t k = prepare(zeros, capacity - reserve, shift);
    if (k >= 1) {
        std::fill(buffer_.begin() + writeIndex_, buffer_.begin() + writeIndex_ + k, 0.0f);
        writeIndex_ += k;
    }
}

// Makes room for count samples and returns how many of the newest to store at writeIndex_. With
// cap and shift 40,000, 1000 samples held and 50,000 new ones, 11,000 are forgotten, writeIndex_
// becomes −10,000 and 40,000 are kept.
std::int64_t AudioStream::prepare(std::int64_t count, std::int64_t cap, std::int64_t shift) {
    std::int64_t end = writeIndex_ + count;
    if (end > cap) {
        forget(end - shift);
        end = shift;
    }
    if (end <= 0) {
        // A negative index is left for the following appendSamples, which skips that many samples
        // at the front of its block.
        writeIndex_ = end;
        return 0;
    }
    if (writeIndex_ >= 0) return count;
    // More was dropped than the buffer held: the first new samples fall out too.
    const std::int64_t kept = count + writeIndex_;
    writeIndex_ = 0;
    return kept;
}

void AudioStream::forget(std::int64_t count) {
    // Copying front to back suits these overlapping ranges, as the samples move towards the start.
    // If nothing held survives, the copy is skipped and writeIndex_ may turn negative, which
    // prepare resolves.
    if (count < writeIndex_) std::copy(buffer_.begin() + count, buffer_.begin() + writeIndex_, buffer_.begin());
    writeIndex_ -= count;
    // Advanced by all that was dropped, so it stays the time of the first kept sample.
    bufferStartTime_ += static_cast<double>(count) / sampleRate_;
}

std::optional<AudioStream::Chunk> AudioStream::takeChunk() {
    const std::int64_t length = temporaryChunkSize_;
    if (writeIndex_ < length) return std::nullopt;
    Chunk chunk;
    if (chunkingStrategy_ == AudioStreamChunkingStrategy::useFixedSkip) {
        chunk.chunk.assign(buffer_.begin(), buffer_.begin() + length);
        chunk.chunkStartTime = bufferStartTime_;
    } else {
        // The newest samples are taken: with 36,000 held and a length of 32,000, the chunk starts
        // at 4000, which is 0.25 s after bufferStartTime_ at 16,000 Hz.
        const std::int64_t start = writeIndex_ - length;
        chunk.chunk.assign(buffer_.begin() + start, buffer_.begin() + writeIndex_);
        chunk.chunkStartTime = bufferStartTime_ + static_cast<double>(start) / sampleRate_;
    }
    if (length == chunkSize_) {
        if (chunkingStrategy_ == AudioStreamChunkingStrategy::useFixedSkip)
            forget(skipSize_);
        else
            forget(writeIndex_ - overlapSize());  // only the newest overlap stays
    } else {
        // While ramping up nothing is dropped, so the next chunk can include the earlier audio
        // again. With a chunk of 30,000 and a skip of 8000 the lengths are 8000, 16,000, 24,000,
        // then 30,000.
        temporaryChunkSize_ = std::min(chunkSize_, length + skipSize_);
    }
    return chunk;
}

}  // namespace aurivox

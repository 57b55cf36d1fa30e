/*
 * Mixes the tracks of a composition into one AAC file. renderInto() reads the sources' formats to
 * choose the output's rate and channels, then splits the work: a producer thread mixes blocks and
 * the calling thread encodes them, with a BlockQueue between. For each block, a TrackCursor per
 * track finds the segments that overlap it and draws their audio from a SegmentStream, which reads
 * and resamples the source. Cursors and streams only move forward, so blocks must be requested in
 * timeline order without gaps.
 */
#include "platform/avfoundation/detail/CompositionRenderer.h"

#include <algorithm>
#include <cmath>
#include <condition_variable>
#include <deque>
#include <exception>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>

#include "platform/avfoundation/AVAudioFile.h"
#include "platform/avfoundation/AVFoundationError.h"
#include "platform/avfoundation/SampleRateConverter.h"
#include "platform/avfoundation/detail/Mpeg4AacWriter.h"

namespace platform::avfoundation::detail {

namespace {

using Code = AVFoundationError::Code;

// Must stay ascending: outputShape() takes the first entry that is high enough.
constexpr double aacRatesAscending[] = {7350, 8000, 11025, 12000, 16000, 22050, 24000, 32000, 44100, 48000, 64000, 88200, 96000};

// A time in frames at `rate`, rounded to nearest.
std::int64_t framesAt(const CMTime& time, double rate) {
    if (!time.isNumeric()) return 0;
    // Whole-number rates are worked out in integers, free of floating-point error: 1/600 s at
    // 44100 Hz is 73.5 frames, and (44100 + 300) / 600 gives 74.
    if (rate == std::floor(rate) && rate < 1e9) {
        const __int128 scaled = static_cast<__int128>(time.value) * static_cast<std::int64_t>(rate);
        const __int128 half = time.timescale / 2;
        return static_cast<std::int64_t>(scaled >= 0 ? (scaled + half) / time.timescale : -((-scaled + half) / time.timescale));
    }
    return std::llround(time.seconds() * rate);
}

AVAudioPCMBuffer makeBuffer(double rate, AVAudioChannelCount channels, AVAudioFrameCount frames) {
    auto format = AVAudioFormat::standard(rate, channels);
    std::optional<AVAudioPCMBuffer> buffer;
    if (format) buffer = AVAudioPCMBuffer::make(*format, frames);
    if (!buffer) throw AVFoundationError(Code::unknown, "Out of memory while exporting");
    return std::move(*buffer);
}

// Adds `frames` frames of `from` (starting at fromOffset) into `into` (at intoOffset),
// mapping the source's channels onto the output's.
void addMapped(const AVAudioPCMBuffer& from, AVAudioFrameCount fromOffset, AVAudioPCMBuffer& into, AVAudioFrameCount intoOffset,
               AVAudioFrameCount frames) {
    const unsigned sourceChannels = from.format().channelCount();
    const unsigned outputChannels = into.format().channelCount();
    float* const* in = from.floatChannelData();
    float* const* out = into.floatChannelData();
    // Adds to what is already there, so overlapping tracks sum up; nothing is clipped here.
    auto addChannel = [&](unsigned target, unsigned source, float gain) {
        const float* s = in[source] + fromOffset;
        float* d = out[target] + intoOffset;
        if (gain == 1.0f)
            for (AVAudioFrameCount i = 0; i < frames; ++i) d[i] += s[i];
        else
            for (AVAudioFrameCount i = 0; i < frames; ++i) d[i] += gain * s[i];
    };
    if (sourceChannels == outputChannels) {
        for (unsigned c = 0; c < outputChannels; ++c) addChannel(c, c, 1.0f);
    } else if (sourceChannels == 1) {
        for (unsigned c = 0; c < outputChannels; ++c) addChannel(c, 0, 1.0f);
    } else if (outputChannels == 1) {
        const float gain = 1.0f / static_cast<float>(sourceChannels);
        for (unsigned c = 0; c < sourceChannels; ++c) addChannel(0, c, gain);
    } else {
        // Even source channels go to output 0 and odd ones to output 1, each side averaged: 5
        // channels give gains of 1/3 for 0, 2 and 4, and 1/2 for 1 and 3. Filling two outputs is
        // enough because outputShape() allows no more.
        const unsigned evens = (sourceChannels + 1) / 2, odds = sourceChannels / 2;
        for (unsigned c = 0; c < sourceChannels; ++c)
            addChannel(c % 2, c, 1.0f / static_cast<float>(c % 2 == 0 ? evens : odds));
    }
}

// The audio of one composition segment, delivered at the output rate.
class SegmentStream {
public:
    // Positions here count in the file's own rate. The range is clamped to the file: with 100000
    // frames, a start at 90000 and a duration of 20000 leave 10000, and a start past the end
    // leaves 0.
    SegmentStream(const AVCompositionTrackSegment& segment, double outputRate) {
        file_.emplace(AVAudioFile::forReading(segment.sourceURL));
        const AVAudioFormat& format = file_->processingFormat();
        const std::int64_t start = std::min<std::int64_t>(framesAt(segment.source.start, format.sampleRate()), file_->length());
        sourceLeft_ = std::max<std::int64_t>(
            std::min<std::int64_t>(framesAt(segment.source.duration, format.sampleRate()), file_->length() - start), 0);
        file_->setFramePosition(start);
        // Without a converter the file is read straight into out_; in_ exists only to hold source
        // frames for the converter.
        out_.emplace(makeBuffer(format.sampleRate(), format.channelCount(), CompositionRenderer::blockFrames));
        if (format.sampleRate() != outputRate) {
            converter_ = std::make_unique<SampleRateConverter>(format.sampleRate(), outputRate, format.channelCount());
            in_.emplace(makeBuffer(format.sampleRate(), format.channelCount(), CompositionRenderer::blockFrames));
        }
    }

    // Adds the next `frames` frames into `mix` at `offset`; past the source's end, nothing
    // (silence) is added.
    void addInto(AVAudioPCMBuffer& mix, AVAudioFrameCount offset, AVAudioFrameCount frames) {
        while (frames > 0) {
            if (outCount_ == 0 && !refill()) return;
            const AVAudioFrameCount n = std::min(outCount_, frames);
            addMapped(*out_, outOffset_, mix, offset, n);
            outOffset_ += n;
            outCount_ -= n;
            offset += n;
            frames -= n;
        }
    }

private:
    AVAudioFrameCount readSource(AVAudioPCMBuffer& into) {
        if (sourceLeft_ <= 0) return 0;
        file_->read(into, static_cast<AVAudioFrameCount>(std::min<std::int64_t>(sourceLeft_, into.frameCapacity())));
        const AVAudioFrameCount got = into.frameLength();
        // An empty read ends the source for good, even if more frames were expected.
        sourceLeft_ = got == 0 ? 0 : sourceLeft_ - got;
        return got;
    }

    // Overwrites out_, so it may be called only when outCount_ is 0.
    bool refill() {
        outOffset_ = 0;
        if (!converter_) {
            outCount_ = readSource(*out_);
            return outCount_ > 0;
        }
        // Keeps going because the converter may take input and give no output yet; false comes
        // only after a flush that yielded nothing.
        while (!flushed_) {
            // The converter may leave part of its input unused; new frames are read only when the
            // old ones are gone, and inOffset_ marks where to resume.
            if (inCount_ == 0) {
                inOffset_ = 0;
                inCount_ = readSource(*in_);
            }
            std::size_t used = 0;
            std::size_t produced = 0;
            if (inCount_ > 0) {
                const float* planes[AVAudioFormat::maximumChannelCount];
                for (unsigned c = 0; c < in_->format().channelCount(); ++c) planes[c] = in_->floatChannelData()[c] + inOffset_;
                produced = converter_->process(planes, inCount_, used, out_->floatChannelData(), out_->frameCapacity());
                inOffset_ += static_cast<AVAudioFrameCount>(used);
                inCount_ -= static_cast<AVAudioFrameCount>(used);
            } else {
                // The source has ended: the converter's remaining frames are fetched over as many
                // calls as needed, until one gives 0.
                produced = converter_->process(nullptr, 0, used, out_->floatChannelData(), out_->frameCapacity());
                if (produced == 0) flushed_ = true;
            }
            if (produced > 0) {
                outCount_ = static_cast<AVAudioFrameCount>(produced);
                return true;
            }
        }
        return false;
    }

    std::optional<AVAudioFile> file_;
    std::unique_ptr<SampleRateConverter> converter_;
    std::optional<AVAudioPCMBuffer> in_;
    std::optional<AVAudioPCMBuffer> out_;
    AVAudioFrameCount inOffset_ = 0, inCount_ = 0;
    AVAudioFrameCount outOffset_ = 0, outCount_ = 0;
    std::int64_t sourceLeft_ = 0;
    bool flushed_ = false;
};

// Walks one composition track along the output timeline.
class TrackCursor {
public:
    TrackCursor(const AVMutableCompositionTrack& track, double outputRate) : outputRate_(outputRate) {
        for (const auto& segment : track.segments()) {
            // Both ends are rounded from timeline times, so a segment that begins at the time
            // another ends starts on exactly that frame, with no gap or overlap.
            const std::int64_t start = framesAt(segment.target.start, outputRate);
            const std::int64_t end = framesAt(segment.target.end(), outputRate);
            if (end > start && !segment.isEmpty) pieces_.push_back({start, end, segment});
        }
    }

    // Adds the track's audio for output frames [start, start + frames) into mix[0...frames).
    void addInto(AVAudioPCMBuffer& mix, std::int64_t start, AVAudioFrameCount frames) {
        const std::int64_t end = start + frames;
        std::int64_t position = start;
        while (position < end && next_ < pieces_.size()) {
            Piece& piece = pieces_[next_];
            // A finished piece takes its stream with it, so that the next piece opens its own.
            if (piece.end <= position) {
                stream_.reset();
                ++next_;
                continue;
            }
            if (piece.start >= end) return;
            // The overlap of block and piece: for a block of 1000 to 2000 and pieces of 500 to
            // 1200 and 1500 to 3000, audio lands at mix offsets 0 to 200 and 500 to 1000, and the
            // gap stays untouched.
            const std::int64_t from = std::max(position, piece.start);
            const std::int64_t to = std::min(end, piece.end);
            // Opened on first use and kept across blocks, so a cursor holds at most one source
            // open. A new stream starts at the segment's beginning, which fits only because
            // position has not skipped past piece.start.
            if (!stream_) stream_ = std::make_unique<SegmentStream>(piece.segment, outputRate_);
            stream_->addInto(mix, static_cast<AVAudioFrameCount>(from - start), static_cast<AVAudioFrameCount>(to - from));
            position = to;
        }
    }

private:
    struct Piece {
        std::int64_t start;
        std::int64_t end;
        AVCompositionTrackSegment segment;
    };
    double outputRate_;
    std::vector<Piece> pieces_;
    std::size_t next_ = 0;
    std::unique_ptr<SegmentStream> stream_;
};

// Mixed blocks waiting for the encoder; the producer waits when it is full.
class BlockQueue {
public:
    void push(AVAudioPCMBuffer block, std::stop_token stop) {
        std::unique_lock lock(mutex_);
        // The stop token ends the wait as well; without it a producer facing a full queue would
        // never leave once the consumer has given up.
        changed_.wait(lock, stop, [&] { return blocks_.size() < capacity; });
        if (stop.stop_requested()) return;
        blocks_.push_back(std::move(block));
        changed_.notify_all();
    }
    // Has to be called on each way out of the producer, or pop() would wait forever on an empty
    // queue.
    void finish(std::exception_ptr failure) {
        std::lock_guard lock(mutex_);
        finished_ = true;
        failure_ = failure;
        changed_.notify_all();
    }
    // No value once the producer finished and everything was taken; rethrows its failure.
    std::optional<AVAudioPCMBuffer> pop() {
        std::unique_lock lock(mutex_);
        changed_.wait(lock, [&] { return !blocks_.empty() || finished_; });
        // Blocks already queued are handed out before a failure is rethrown.
        if (blocks_.empty()) {
            if (failure_) std::rethrow_exception(failure_);
            return std::nullopt;
        }
        AVAudioPCMBuffer block = std::move(blocks_.front());
        blocks_.pop_front();
        changed_.notify_all();
        return block;
    }

private:
    // Bounds the memory held when mixing outruns encoding.
    static constexpr std::size_t capacity = 4;
    std::mutex mutex_;
    // The _any variant is the one whose wait accepts a stop token; producer and consumer share it,
    // hence notify_all().
    std::condition_variable_any changed_;
    std::deque<AVAudioPCMBuffer> blocks_;
    bool finished_ = false;
    std::exception_ptr failure_;
};

}  // namespace

// Takes the highest rate and channel count of the sources, then fits them to the output: at most
// stereo, and the lowest listed rate that is not below the sources'. 44100 Hz mono with 48000 Hz
// stereo gives 48000 and 2; 50000 becomes 64000, and anything above 96000 becomes 96000.
CompositionRenderer::OutputShape CompositionRenderer::outputShape(const std::vector<OutputShape>& sources) {
    OutputShape shape{0, 1};
    for (const auto& source : sources) {
        shape.sampleRate = std::max(shape.sampleRate, source.sampleRate);
        shape.channels = std::max(shape.channels, source.channels);
    }
    shape.channels = std::min<AVAudioChannelCount>(shape.channels, 2);
    double rate = aacRatesAscending[std::size(aacRatesAscending) - 1];
    for (double candidate : aacRatesAscending)
        if (candidate >= shape.sampleRate) {
            rate = candidate;
            break;
        }
    shape.sampleRate = rate;
    return shape;
}

void CompositionRenderer::render(const std::filesystem::path& output, std::stop_token stop) const {
    try {
        renderInto(output, stop);
    } catch (...) {
        // By now renderInto() has unwound, its writer included. The error code keeps a failed
        // removal from replacing the original exception.
        std::error_code ignored;
        std::filesystem::remove(output, ignored);
        throw;
    }
}

void CompositionRenderer::renderInto(const std::filesystem::path& output, std::stop_token stop) const {
    const CMTime duration = composition_.duration();
    std::vector<OutputShape> sources;
    // Lets a file used by many segments be opened only once for its format.
    std::map<std::string, OutputShape> seen;
    for (const auto& track : composition_.tracks())
        for (const auto& segment : track.segments()) {
            if (segment.isEmpty || seen.count(segment.sourceURL.absoluteString())) continue;
            const AVAudioFile file = AVAudioFile::forReading(segment.sourceURL);
            const OutputShape shape{file.processingFormat().sampleRate(), file.processingFormat().channelCount()};
            seen.emplace(segment.sourceURL.absoluteString(), shape);
            sources.push_back(shape);
        }
    if (sources.empty() || !duration.isNumeric() || duration <= CMTime::zero())
        throw AVFoundationError(Code::invalidTimeRange, "The composition holds no audio to export");
    const OutputShape shape = outputShape(sources);
    const std::int64_t totalFrames = framesAt(duration, shape.sampleRate);

    const auto format = AVAudioFormat::standard(shape.sampleRate, shape.channels);
    Mpeg4AacWriter writer(output, AudioFileSettings::aac(shape.sampleRate, shape.channels), *format);

    // Declared before the thread: if writing throws, the jthread is destroyed first, which
    // requests a stop and joins, while the queue it uses still exists.
    BlockQueue queue;
    std::jthread producer([&](std::stop_token producerStop) {
        try {
            std::vector<TrackCursor> cursors;
            for (const auto& track : composition_.tracks()) cursors.emplace_back(track, shape.sampleRate);
            for (std::int64_t start = 0; start < totalFrames; start += blockFrames) {
                // Two tokens: the thread's own, set when the encoding side gives up, and the
                // caller's cancellation.
                if (producerStop.stop_requested() || stop.stop_requested()) break;
                const auto frames = static_cast<AVAudioFrameCount>(std::min<std::int64_t>(blockFrames, totalFrames - start));
                AVAudioPCMBuffer mix = makeBuffer(shape.sampleRate, shape.channels, blockFrames);
                mix.setFrameLength(frames);
                for (auto& cursor : cursors) cursor.addInto(mix, start, frames);
                queue.push(std::move(mix), producerStop);
            }
            queue.finish(nullptr);
        } catch (...) {
            // An exception leaving the thread would end the program, so it travels through the
            // queue and comes out of pop().
            queue.finish(std::current_exception());
        }
    });

    while (auto block = queue.pop()) {
        if (stop.stop_requested()) break;
        writer.write(*block);
    }
    // After a cancellation the producer may still be waiting in push(); the request wakes it so
    // that join() returns.
    producer.request_stop();
    producer.join();
    // Also applies when the request came after the last block: the file is then not finished, and
    // render() deletes it.
    if (stop.stop_requested()) throw AVFoundationError(Code::cancelled, "The export was cancelled");
    writer.close();
}

}  // namespace platform::avfoundation::detail

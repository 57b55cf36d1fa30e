/*
 * Decodes the best audio stream of a file through FFmpeg into PCM of the requested sample type and
 * layout. Construction opens the streams and settles the length; after that, reading and seeking
 * both consume pending_, a buffer holding one decoded and converted frame, and advance position_
 * by what they take from it. decodeMore is the one place that pulls packets, decodes and converts,
 * so counting, reading and skipping all run through it. A seek that cannot rely on time stamps
 * closes everything, opens the file again and decodes forward from frame 0. No locking is done, so
 * calls on one reader must not overlap.
 */
#include "platform/avfoundation/detail/FFmpegReader.h"

#include <algorithm>

#include "platform/avfoundation/AVFoundationError.h"
#include "platform/avfoundation/RecordingRate.h"
#include "platform/avfoundation/detail/FFmpegLibrary.h"
#include "platform/avfoundation/detail/FFmpegText.h"
#include "platform/avfoundation/detail/SampleConversion.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/channel_layout.h>
#include <libswresample/swresample.h>
}

namespace platform::avfoundation::detail {

namespace {

using Code = AVFoundationError::Code;

// FFmpeg calls interleaved samples packed and gives the one-plane-per-channel layout a separate P
// variant of each type.
AVSampleFormat sampleFormatFor(AVAudioCommonFormat format, bool interleaved) {
    switch (format) {
        case AVAudioCommonFormat::pcmFormatFloat32: return interleaved ? AV_SAMPLE_FMT_FLT : AV_SAMPLE_FMT_FLTP;
        case AVAudioCommonFormat::pcmFormatFloat64: return interleaved ? AV_SAMPLE_FMT_DBL : AV_SAMPLE_FMT_DBLP;
        case AVAudioCommonFormat::pcmFormatInt16: return interleaved ? AV_SAMPLE_FMT_S16 : AV_SAMPLE_FMT_S16P;
        case AVAudioCommonFormat::pcmFormatInt32: return interleaved ? AV_SAMPLE_FMT_S32 : AV_SAMPLE_FMT_S32P;
        case AVAudioCommonFormat::otherFormat: break;
    }
    return AV_SAMPLE_FMT_NONE;
}

// The packed form is taken first, so FLT and FLTP both give pcmFormatFloat32; types without a
// counterpart, such as 8-bit samples, give otherFormat.
AVAudioCommonFormat commonFormatOf(AVSampleFormat format) {
    switch (av_get_packed_sample_fmt(format)) {
        case AV_SAMPLE_FMT_S16: return AVAudioCommonFormat::pcmFormatInt16;
        case AV_SAMPLE_FMT_S32: return AVAudioCommonFormat::pcmFormatInt32;
        case AV_SAMPLE_FMT_FLT: return AVAudioCommonFormat::pcmFormatFloat32;
        case AV_SAMPLE_FMT_DBL: return AVAudioCommonFormat::pcmFormatFloat64;
        default: return AVAudioCommonFormat::otherFormat;
    }
}

// Relies on the order of FFmpeg's codec ids, where the PCM block lies just below the first ADPCM
// id. Mu-law and A-law fall inside the range too.
bool isPlainPCM(AVCodecID codec) { return codec >= AV_CODEC_ID_PCM_S16LE && codec < AV_CODEC_ID_ADPCM_IMA_QT; }

}  // namespace

FFmpegReader::FFmpegReader(const std::filesystem::path& path, AVAudioCommonFormat commonFormat, bool interleaved)
    : path_(path), commonFormat_(commonFormat), interleaved_(interleaved) {
    prepareFFmpeg();
    try {
        open();
        const AVStream* stream = format_->streams[stream_];
        const AVRational rateBase{1, decoder_->sample_rate};
        // A duration worked out from the bit rate is only a guess, and read() stops at length_, so
        // a low guess would cut audio off.
        const bool exactDuration = stream->duration != AV_NOPTS_VALUE && stream->duration > 0 &&
                                   format_->duration_estimation_method != AVFMT_DURATION_FROM_BITRATE;
        if (exactDuration) {
            // Converts stream ticks to sample frames: 90000 ticks of 1/90000 s at 48000 Hz become
            // 48000 frames.
            length_ = av_rescale_q_rnd(stream->duration, stream->time_base, rateBase,
                                       static_cast<AVRounding>(AV_ROUND_NEAR_INF | AV_ROUND_PASS_MINMAX));
        } else {
            // Only an estimate (or nothing) in the container: count the frames once.
            length_ = countFrames();
            // Counting has run the demuxer and decoder to their end; opening again puts the reader
            // back at frame 0.
            closeStreams();
            open();
        }
    } catch (...) {
        // The destructor does not run when a constructor throws, so whatever open() had allocated
        // by then is released here.
        closeStreams();
        throw;
    }
}

FFmpegReader::~FFmpegReader() { closeStreams(); }

// Expects the FFmpeg pointers to be null, as at construction or after closeStreams(). When it
// throws, it leaves partly opened state behind for the caller or the destructor to release.
void FFmpegReader::open() {
    const std::string name = path_.filename().string();
    int error = avformat_open_input(&format_, path_.c_str(), nullptr, nullptr);
    if (error < 0)
        throw AVFoundationError(Code::fileFormatNotRecognized,
                                "The file \"" + name + "\" could not be opened as audio: " + ffmpegErrorText(error));
    // Some formats carry too little in their header, so FFmpeg reads ahead into the packets to
    // fill in the codec parameters.
    error = avformat_find_stream_info(format_, nullptr);
    if (error < 0)
        throw AVFoundationError(Code::fileFormatNotRecognized,
                                "The file \"" + name + "\" could not be read as audio: " + ffmpegErrorText(error));
    const AVCodec* codec = nullptr;
    // Passing &codec makes FFmpeg choose among streams it has a decoder for, and hands that
    // decoder back.
    stream_ = av_find_best_stream(format_, AVMEDIA_TYPE_AUDIO, -1, -1, &codec, 0);
    if (stream_ < 0 || codec == nullptr)
        throw AVFoundationError(Code::fileFormatNotRecognized, "The file \"" + name + "\" holds no audio that can be decoded");
    decoder_ = avcodec_alloc_context3(codec);
    packet_ = av_packet_alloc();
    frame_ = av_frame_alloc();
    if (decoder_ == nullptr || packet_ == nullptr || frame_ == nullptr)
        throw AVFoundationError(Code::unknown, "Out of memory opening \"" + name + "\"");
    const AVCodecParameters* parameters = format_->streams[stream_]->codecpar;
    error = avcodec_parameters_to_context(decoder_, parameters);
    if (error >= 0) error = avcodec_open2(decoder_, codec, nullptr);
    if (error < 0)
        throw AVFoundationError(Code::fileFormatNotRecognized,
                                "The audio of \"" + name + "\" cannot be decoded: " + ffmpegErrorText(error));
    RecordingRate::require(decoder_->sample_rate, name);
    const int channels = decoder_->ch_layout.nb_channels;
    // Only a PCM file has a sample type of its own. For a compressed one, the decoder's output
    // type says nothing about the file, so otherFormat is reported.
    const AVAudioCommonFormat fileCommon =
        isPlainPCM(parameters->codec_id) ? commonFormatOf(decoder_->sample_fmt) : AVAudioCommonFormat::otherFormat;
    fileFormat_ = AVAudioFormat::make(fileCommon, decoder_->sample_rate, static_cast<AVAudioChannelCount>(std::max(channels, 0)),
                                      fileCommon != AVAudioCommonFormat::otherFormat && !av_sample_fmt_is_planar(decoder_->sample_fmt));
    delivered_ = AVAudioFormat::make(commonFormat_, decoder_->sample_rate,
                                     static_cast<AVAudioChannelCount>(std::max(channels, 0)), interleaved_);
    if (!fileFormat_ || !delivered_)
        throw AVFoundationError(Code::fileFormatNotRecognized,
                                "The audio of \"" + name + "\" has no usable sample rate or channel count");
    // Resets the reading state only; anyDecoded_ and lastError_ outlive a reopening.
    position_ = 0;
    pendingOffset_ = pendingCount_ = 0;
    positionKnown_ = true;
    draining_ = ended_ = false;
}

// Each of these calls accepts null and sets its pointer to null, so this works on a partly opened
// reader and may run twice. With resampler_ null, decodeMore() builds a new converter for the next
// frame.
void FFmpegReader::closeStreams() {
    swr_free(&resampler_);
    av_frame_free(&frame_);
    av_packet_free(&packet_);
    avcodec_free_context(&decoder_);
    avformat_close_input(&format_);
}

// Consumes the stream without moving position_, so the streams must be reopened before anything is
// read.
AVAudioFramePosition FFmpegReader::countFrames() {
    AVAudioFramePosition frames = 0;
    while (decodeMore()) {
        frames += pendingCount_;
        pendingCount_ = 0;
    }
    return frames;
}

// Overwrites pending_, so call it only once pendingCount_ is 0. True means at least one frame is
// waiting. False means the stream has ended or, just after a seek, that the first frame carried no
// time stamp.
bool FFmpegReader::decodeMore() {
    // Counted per call: the 101st decoding or conversion failure ends the stream, so a badly
    // damaged file cannot keep the loop running on errors.
    int failures = 0;
    while (!ended_) {
        int result = avcodec_receive_frame(decoder_, frame_);
        if (result == 0) {
            // Turn the frame into the delivered format (the same rate and channel count; the
            // converter only changes sample type and layout unless the stream itself changes).
            AVChannelLayout outLayout{};
            av_channel_layout_default(&outLayout, static_cast<int>(delivered_->channelCount()));
            AVChannelLayout inLayout{};
            // An unspecified layout carries only a channel count, so the default layout for that
            // count stands in, for example stereo for 2.
            if (frame_->ch_layout.order == AV_CHANNEL_ORDER_UNSPEC)
                av_channel_layout_default(&inLayout, frame_->ch_layout.nb_channels);
            else
                av_channel_layout_copy(&inLayout, &frame_->ch_layout);
            // A stream whose format changes part-way gets a converter of its own for the new
            // format, so the converter never reads a frame as something it is not.
            if (resampler_ != nullptr && (frame_->format != resamplerFormat_ || frame_->sample_rate != resamplerRate_ ||
                                          frame_->ch_layout.nb_channels != resamplerChannels_))
                swr_free(&resampler_);
            if (resampler_ == nullptr) {
                resamplerFormat_ = frame_->format;
                resamplerRate_ = frame_->sample_rate;
                resamplerChannels_ = frame_->ch_layout.nb_channels;
                const int error = swr_alloc_set_opts2(&resampler_, &outLayout, sampleFormatFor(commonFormat_, interleaved_),
                                                      static_cast<int>(delivered_->sampleRate()), &inLayout,
                                                      static_cast<AVSampleFormat>(frame_->format), frame_->sample_rate, 0, nullptr);
                if (error < 0 || swr_init(resampler_) < 0) {
                    // These are C structures without destructors, so they are released by hand
                    // before the throw.
                    av_channel_layout_uninit(&inLayout);
                    av_channel_layout_uninit(&outLayout);
                    av_frame_unref(frame_);
                    throw AVFoundationError(Code::decodeFailed, "The audio of \"" + path_.filename().string() +
                                                                    "\" cannot be converted to PCM");
                }
            }
            av_channel_layout_uninit(&inLayout);
            av_channel_layout_uninit(&outLayout);

            // An upper bound that includes samples the converter still holds; at least 1 keeps the
            // capacity positive even if the call returns an error. pending_ is replaced only when
            // too small.
            const int capacity = std::max(swr_get_out_samples(resampler_, frame_->nb_samples), 1);
            if (!pending_ || pending_->frameCapacity() < static_cast<AVAudioFrameCount>(capacity))
                pending_ = AVAudioPCMBuffer::make(*delivered_, static_cast<AVAudioFrameCount>(capacity));
            if (!pending_) throw AVFoundationError(Code::unknown, "Out of memory decoding audio");
            uint8_t* out[AVAudioFormat::maximumChannelCount] = {};
            for (unsigned b = 0; b < pending_->blockCount(); ++b) out[b] = reinterpret_cast<uint8_t*>(pending_->block(b));
            const int converted = swr_convert(resampler_, out, capacity,
                                              const_cast<const uint8_t**>(frame_->extended_data), frame_->nb_samples);
            // Taken before the unref, which resets the frame's fields.
            const int64_t stamp = frame_->best_effort_timestamp;
            av_frame_unref(frame_);
            if (converted < 0) {
                lastError_ = converted;
                if (++failures > 100) ended_ = true;
                continue;
            }
            pendingOffset_ = 0;
            pendingCount_ = static_cast<AVAudioFrameCount>(converted);
            anyDecoded_ = true;
            // First frame after a jump: its time stamp tells where decoding landed. A stamp 1500
            // ticks of 1/1000 s past the stream's start gives position 72000 at 48000 Hz.
            if (!positionKnown_) {
                if (stamp == AV_NOPTS_VALUE) {
                    // Without a stamp the position stays unknown; dropping the frame and returning
                    // false makes seek() fall back to reopening.
                    pendingCount_ = 0;
                    return false;
                }
                const AVStream* stream = format_->streams[stream_];
                const int64_t start = stream->start_time == AV_NOPTS_VALUE ? 0 : stream->start_time;
                position_ = av_rescale_q(stamp - start, stream->time_base, AVRational{1, decoder_->sample_rate});
                positionKnown_ = true;
            }
            if (converted > 0) return true;
            continue;
        }
        // The decoder wants input. Once draining, none will come, so this counts as the end.
        if (result == AVERROR(EAGAIN)) {
            if (draining_) {
                ended_ = true;
                break;
            }
            const int read = av_read_frame(format_, packet_);
            // A read error is treated like the end of the file. The null packet switches the
            // decoder to draining, which brings out the frames it still holds.
            if (read < 0) {
                avcodec_send_packet(decoder_, nullptr);
                draining_ = true;
                continue;
            }
            if (packet_->stream_index == stream_) {
                const int sent = avcodec_send_packet(decoder_, packet_);
                // A damaged packet (for example the cut-off last one of a truncated file) is
                // dropped; decoding goes on with the next.
                if (sent < 0 && sent != AVERROR(EAGAIN)) lastError_ = sent;
            }
            // Packets of other streams also own a reference, so every packet is released, decoded
            // or not.
            av_packet_unref(packet_);
            continue;
        }
        if (result == AVERROR_EOF) {
            ended_ = true;
            break;
        }
        lastError_ = result;
        if (++failures > 100) ended_ = true;
    }
    return false;
}

// Fills the buffer from its start across as many decoded frames as needed, and returns fewer
// frames than asked, or 0, at the end.
AVAudioFrameCount FFmpegReader::read(AVAudioPCMBuffer& buffer, AVAudioFrameCount frames) {
    frames = std::min(frames, buffer.frameCapacity());
    if (position_ >= length_) return 0;
    // With length 1000 and position 900, a request for 512 becomes 100. The check above keeps the
    // difference positive.
    frames = static_cast<AVAudioFrameCount>(std::min<AVAudioFramePosition>(frames, length_ - position_));
    AVAudioFrameCount produced = 0;
    while (produced < frames) {
        if (pendingCount_ == 0) {
            if (!decodeMore()) break;
            continue;
        }
        // For 1500 wanted and decoded frames of 1024, the first pass copies 1024 and the second
        // 476, leaving 548 pending for the next read.
        const AVAudioFrameCount n = std::min(pendingCount_, frames - produced);
        convertFrames(*pending_, pendingOffset_, buffer, produced, n);
        pendingOffset_ += n;
        pendingCount_ -= n;
        produced += n;
        position_ += n;
    }
    // An error is raised only if this reader has never decoded anything; after that, a shortfall
    // reads as the end of the audio.
    if (produced == 0 && !anyDecoded_ && lastError_ != 0)
        throw AVFoundationError(Code::decodeFailed, "The audio of \"" + path_.filename().string() +
                                                        "\" could not be decoded: " + ffmpegErrorText(lastError_));
    return produced;
}

// Moves forward only, dropping frames instead of copying them. If the stream ends first, position_
// stays short of the target.
void FFmpegReader::discardUntil(AVAudioFramePosition frame) {
    while (position_ < frame) {
        if (pendingCount_ == 0) {
            if (!decodeMore()) return;
            continue;
        }
        const auto n = static_cast<AVAudioFrameCount>(std::min<AVAudioFramePosition>(pendingCount_, frame - position_));
        pendingOffset_ += n;
        pendingCount_ -= n;
        position_ += n;
    }
}

void FFmpegReader::seek(AVAudioFramePosition frame) {
    frame = std::clamp<AVAudioFramePosition>(frame, 0, length_);
    if (frame == position_) return;
    const auto rate = static_cast<AVAudioFramePosition>(delivered_->sampleRate());
    // Up to two seconds ahead, 88200 frames at 44100 Hz, it decodes through instead of jumping.
    if (frame > position_ && frame - position_ <= 2 * rate) return discardUntil(frame);

    // Jump close before the target (a tenth of a second early, so the decoder settles) and
    // decode forward from the first frame whose time stamp says where it lies.
    const AVStream* stream = format_->streams[stream_];
    const int64_t start = stream->start_time == AV_NOPTS_VALUE ? 0 : stream->start_time;
    // At 44100 Hz this aims 4410 frames early; a target of 2000 starts from 0.
    const int64_t early = std::max<AVAudioFramePosition>(frame - rate / 10, 0);
    const int64_t stamp = start + av_rescale_q(early, AVRational{1, decoder_->sample_rate}, stream->time_base);
    // Frame 0 skips the jump and reopens the file. The backward flag asks for a point at or before
    // the stamp.
    bool jumped = frame > 0 && av_seek_frame(format_, stream_, stamp, AVSEEK_FLAG_BACKWARD) >= 0;
    if (jumped) {
        // Drops frames decoded for the old position and takes the decoder out of draining, so that
        // it accepts packets again.
        avcodec_flush_buffers(decoder_);
        pendingOffset_ = pendingCount_ = 0;
        draining_ = ended_ = false;
        positionKnown_ = false;
        while (!positionKnown_ && decodeMore()) {}
        // Landing past the target is no use, because discardUntil() cannot go back.
        jumped = positionKnown_ && position_ <= frame;
    }
    if (!jumped) {
        // No usable time stamps: decode again from the start.
        closeStreams();
        open();
    }
    discardUntil(frame);
}

}  // namespace platform::avfoundation::detail

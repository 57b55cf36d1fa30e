/*
 * Turns PCM buffers of varying length into AAC packets in an MPEG-4 file. The constructor opens
 * encoder and file and writes the header; write() converts samples into pending_, which holds one
 * encoder frame, and encodePending() sends it on whenever it is full. drainPackets() then moves
 * finished packets from the encoder to the file. close() sends the short last frame, flushes the
 * encoder and writes the trailer, in that order, and later writes are refused. release() frees the
 * FFmpeg objects for both the destructor and a constructor that fails.
 */
#include "platform/avfoundation/detail/Mpeg4AacWriter.h"

#include <algorithm>
#include <cstring>

#include "platform/avfoundation/AVFoundationError.h"
#include "platform/avfoundation/detail/FFmpegLibrary.h"
#include "platform/avfoundation/detail/FFmpegText.h"
#include "platform/avfoundation/detail/SampleConversion.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/channel_layout.h>
}

namespace platform::avfoundation::detail {

namespace {

using Code = AVFoundationError::Code;

// The error text in the constructor spells out these same rates, so the two must change together.
constexpr int aacSampleRates[] = {96000, 88200, 64000, 48000, 44100, 32000, 24000, 22050, 16000, 12000, 11025, 8000, 7350};
constexpr unsigned maximumAacChannels = 8;

}  // namespace

// The match is exact: 44100.0 is found, 44100.5 is not. The constructor's cast of the rate to int
// therefore loses nothing.
bool Mpeg4AacWriter::supportsSampleRate(double sampleRate) {
    return std::find(std::begin(aacSampleRates), std::end(aacSampleRates), sampleRate) != std::end(aacSampleRates);
}

Mpeg4AacWriter::Mpeg4AacWriter(const std::filesystem::path& path, const AudioFileSettings& settings,
                               const AVAudioFormat& processingFormat)
    : path_(path) {
    prepareFFmpeg();
    (void)processingFormat;
    const std::string name = path.filename().string();
    // AAC is not one of the PCM sample types, hence otherFormat. The check below also ensures that
    // fileFormat() has a value to return.
    fileFormat_ = AVAudioFormat::make(AVAudioCommonFormat::otherFormat, settings.sampleRate, settings.numberOfChannels, false);
    if (!fileFormat_ || !supportsSampleRate(settings.sampleRate) || settings.numberOfChannels > maximumAacChannels)
        throw AVFoundationError(Code::unsupportedSettings,
                                "AAC takes 1 to 8 channels at 7350, 8000, 11025, 12000, 16000, 22050, 24000, 32000, "
                                "44100, 48000, 64000, 88200 or 96000 Hz");
    // A constructor that throws never gets its destructor run, so whatever was allocated up to the
    // failure is released here before the error goes on.
    try {
        const AVCodec* codec = avcodec_find_encoder(AV_CODEC_ID_AAC);
        if (codec == nullptr) throw AVFoundationError(Code::encodeFailed, "No AAC encoder is available");
        int error = avformat_alloc_output_context2(&output_, nullptr, "ipod", path.c_str());
        if (error < 0 || output_ == nullptr)
            throw AVFoundationError(Code::writeFailed, "The file \"" + name + "\" could not be prepared: " + ffmpegErrorText(error));
        AVStream* stream = avformat_new_stream(output_, nullptr);
        encoder_ = avcodec_alloc_context3(codec);
        packet_ = av_packet_alloc();
        frame_ = av_frame_alloc();
        if (stream == nullptr || encoder_ == nullptr || packet_ == nullptr || frame_ == nullptr)
            throw AVFoundationError(Code::unknown, "Out of memory");
        streamIndex_ = stream->index;
        encoder_->sample_fmt = AV_SAMPLE_FMT_FLTP;
        encoder_->sample_rate = static_cast<int>(settings.sampleRate);
        av_channel_layout_default(&encoder_->ch_layout, static_cast<int>(settings.numberOfChannels));
        // The default grows with the channel count: 64000 bit/s for mono, 128000 for stereo.
        encoder_->bit_rate = settings.encoderBitRate.value_or(64000u * settings.numberOfChannels);
        // One tick is one sample, so timestamps are plain sample counts.
        encoder_->time_base = AVRational{1, encoder_->sample_rate};
        // Containers with this flag keep the codec setup in the file header instead of in the
        // packets. The encoder must know before it is opened.
        if (output_->oformat->flags & AVFMT_GLOBALHEADER) encoder_->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
        error = avcodec_open2(encoder_, codec, nullptr);
        if (error < 0) throw AVFoundationError(Code::encodeFailed, "The AAC encoder refused the settings: " + ffmpegErrorText(error));
        // This has to follow avcodec_open2, because opening the encoder is what produces the setup
        // data copied to the stream.
        error = avcodec_parameters_from_context(stream->codecpar, encoder_);
        if (error < 0) throw AVFoundationError(Code::encodeFailed, "The AAC encoder refused the settings: " + ffmpegErrorText(error));
        stream->time_base = encoder_->time_base;
        error = avio_open(&output_->pb, path.c_str(), AVIO_FLAG_WRITE);
        if (error < 0)
            throw AVFoundationError(Code::writeFailed, "The file \"" + name + "\" could not be created: " + ffmpegErrorText(error));
        // The muxer may replace the stream's time base here, which is why drainPackets() reads it
        // from the stream for each packet.
        error = avformat_write_header(output_, nullptr);
        if (error < 0)
            throw AVFoundationError(Code::writeFailed, "Writing \"" + name + "\" failed: " + ffmpegErrorText(error));
        headerWritten_ = true;
        const auto standard = AVAudioFormat::standard(settings.sampleRate, settings.numberOfChannels);
        // The capacity equals the encoder's frame size, so a full pending_ is exactly one frame.
        // 1024 stands in when the encoder reports no fixed size.
        pending_ = AVAudioPCMBuffer::make(*standard, static_cast<AVAudioFrameCount>(encoder_->frame_size > 0 ? encoder_->frame_size : 1024));
        if (!pending_) throw AVFoundationError(Code::unknown, "Out of memory");
    } catch (...) {
        release();
        throw;
    }
}

// Errors from close() are swallowed here because a destructor must not throw. Callers who need to
// know that the file was finished call close() themselves.
Mpeg4AacWriter::~Mpeg4AacWriter() {
    try {
        close();
    } catch (const AVFoundationError&) {
    }
    release();
}

// FFmpeg's free functions accept null objects and reset the pointers, so this works on a
// half-built writer and after close(), which has already cleared pb.
void Mpeg4AacWriter::release() {
    av_frame_free(&frame_);
    av_packet_free(&packet_);
    avcodec_free_context(&encoder_);
    if (output_ != nullptr) {
        if (output_->pb != nullptr) avio_closep(&output_->pb);
        avformat_free_context(output_);
        output_ = nullptr;
    }
}

void Mpeg4AacWriter::write(const AVAudioPCMBuffer& buffer) {
    if (closed_ || encoder_ == nullptr)
        throw AVFoundationError(Code::writeFailed, "The file \"" + path_.filename().string() + "\" is closed");
    // With a capacity of 1024 and pending_ empty, 2500 frames go in as 1024, 1024 and 452. The
    // first two fill a frame and are encoded; the 452 wait for the next write() or for close().
    for (AVAudioFrameCount done = 0; done < buffer.frameLength();) {
        const AVAudioFrameCount room = pending_->frameCapacity() - pending_->frameLength();
        const AVAudioFrameCount n = std::min(room, buffer.frameLength() - done);
        convertFrames(buffer, done, *pending_, pending_->frameLength(), n);
        pending_->setFrameLength(pending_->frameLength() + n);
        done += n;
        if (pending_->frameLength() == pending_->frameCapacity()) encodePending(false);
    }
}

// Sends what pending_ holds, if anything, and with final set also flushes the encoder. Only the
// last frame may be shorter than the encoder's frame size, so write() calls this for full frames
// only.
void Mpeg4AacWriter::encodePending(bool final) {
    int error = 0;
    if (pending_->frameLength() > 0) {
        // The encoder may still hold a reference to the previous samples, so the frame drops its
        // own and gets a new buffer instead of overwriting the old one.
        av_frame_unref(frame_);
        frame_->format = AV_SAMPLE_FMT_FLTP;
        frame_->sample_rate = encoder_->sample_rate;
        frame_->nb_samples = static_cast<int>(pending_->frameLength());
        av_channel_layout_copy(&frame_->ch_layout, &encoder_->ch_layout);
        error = av_frame_get_buffer(frame_, 0);
        if (error < 0) throw AVFoundationError(Code::unknown, "Out of memory");
        for (unsigned c = 0; c < pending_->format().channelCount(); ++c)
            std::memcpy(frame_->extended_data[c], pending_->floatChannelData()[c], pending_->frameLength() * sizeof(float));
        // Counts samples sent before this frame: 0, 1024, 2048 and so on for full frames.
        frame_->pts = samplesSent_;
        samplesSent_ += pending_->frameLength();
        pending_->setFrameLength(0);
        error = avcodec_send_frame(encoder_, frame_);
        if (error < 0) throw AVFoundationError(Code::encodeFailed, "AAC encoding failed: " + ffmpegErrorText(error));
        drainPackets();
    }
    if (final) {
        // A null frame tells the encoder that no more input comes, so it gives out the packets it
        // held back. AVERROR_EOF means it was already flushed.
        error = avcodec_send_frame(encoder_, nullptr);
        if (error < 0 && error != AVERROR_EOF)
            throw AVFoundationError(Code::encodeFailed, "AAC encoding failed: " + ffmpegErrorText(error));
        drainPackets();
    }
}

// One frame in does not mean one packet out, since the encoder works with a delay. The loop takes
// whatever is ready and stops when the encoder wants more input or is fully flushed.
void Mpeg4AacWriter::drainPackets() {
    for (;;) {
        const int result = avcodec_receive_packet(encoder_, packet_);
        if (result == AVERROR(EAGAIN) || result == AVERROR_EOF) return;
        if (result < 0) throw AVFoundationError(Code::encodeFailed, "AAC encoding failed: " + ffmpegErrorText(result));
        packet_->stream_index = streamIndex_;
        av_packet_rescale_ts(packet_, encoder_->time_base, output_->streams[streamIndex_]->time_base);
        const int written = av_write_frame(output_, packet_);
        // av_write_frame leaves the packet with the caller, so it is released before the result is
        // checked and an error leaves nothing behind.
        av_packet_unref(packet_);
        if (written < 0)
            throw AVFoundationError(Code::writeFailed, "Writing \"" + path_.filename().string() + "\" failed: " + ffmpegErrorText(written));
    }
}

void Mpeg4AacWriter::close() {
    if (closed_ || encoder_ == nullptr) return;
    // Set before the work starts, so that after a failure the destructor's close() does not flush
    // the encoder or write the trailer again.
    closed_ = true;
    encodePending(true);
    if (headerWritten_) {
        const int error = av_write_trailer(output_);
        if (error < 0)
            throw AVFoundationError(Code::writeFailed, "Finishing \"" + path_.filename().string() + "\" failed: " + ffmpegErrorText(error));
    }
    const int error = avio_closep(&output_->pb);
    if (error < 0)
        throw AVFoundationError(Code::writeFailed, "Finishing \"" + path_.filename().string() + "\" failed: " + ffmpegErrorText(error));
}

}  // namespace platform::avfoundation::detail

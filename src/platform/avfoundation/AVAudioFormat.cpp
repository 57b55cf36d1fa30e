/*
 * Builds audio formats from plain values or from a stream description, and turns them back into a
 * description or a text. Both ways of making one end in the same range check, so every format made
 * here has a finite positive rate and 1 to 64 channels. The byte sizes are computed from sample
 * type and layout on demand and not stored, which lets a description's own sizes be checked
 * against them.
 */
#include "platform/avfoundation/AVAudioFormat.h"

#include <cmath>
#include <cstdio>

namespace platform::avfoundation {

std::optional<AVAudioFormat> AVAudioFormat::make(AVAudioCommonFormat commonFormat, double sampleRate,
                                                 AVAudioChannelCount channels, bool interleaved) {
    // The isfinite test is needed as well as the comparison: NaN <= 0 is false, so NaN would
    // otherwise pass.
    if (!std::isfinite(sampleRate) || sampleRate <= 0 || channels == 0 || channels > maximumChannelCount)
        return std::nullopt;
    return AVAudioFormat(commonFormat, sampleRate, channels, interleaved);
}

std::optional<AVAudioFormat> AVAudioFormat::standard(double sampleRate, AVAudioChannelCount channels) {
    return make(AVAudioCommonFormat::pcmFormatFloat32, sampleRate, channels, false);
}

std::optional<AVAudioFormat> AVAudioFormat::make(const AudioStreamBasicDescription& d) {
    if (d.mFormatID != AudioFormatID::linearPCM || (d.mFormatFlags & kAudioFormatFlagIsBigEndian) != 0) return std::nullopt;
    if (d.mFramesPerPacket > 1) return std::nullopt;
    const bool isFloat = (d.mFormatFlags & kAudioFormatFlagIsFloat) != 0;
    const bool isSigned = (d.mFormatFlags & kAudioFormatFlagIsSignedInteger) != 0;
    // otherFormat stands for "no match" until a branch replaces it. Signed 24-bit integers, for
    // example, match none and are refused below. The float flag is looked at first, so it wins if
    // the signed flag is set too.
    AVAudioCommonFormat common = AVAudioCommonFormat::otherFormat;
    if (isFloat && d.mBitsPerChannel == 32) common = AVAudioCommonFormat::pcmFormatFloat32;
    else if (isFloat && d.mBitsPerChannel == 64) common = AVAudioCommonFormat::pcmFormatFloat64;
    else if (!isFloat && isSigned && d.mBitsPerChannel == 16) common = AVAudioCommonFormat::pcmFormatInt16;
    else if (!isFloat && isSigned && d.mBitsPerChannel == 32) common = AVAudioCommonFormat::pcmFormatInt32;
    if (common == AVAudioCommonFormat::otherFormat) return std::nullopt;
    // The flag marks the absence of interleaving, so a description with no layout flag counts as
    // interleaved.
    const bool interleaved = (d.mFormatFlags & kAudioFormatFlagIsNonInterleaved) == 0;
    auto format = make(common, d.mSampleRate, d.mChannelsPerFrame, interleaved);
    if (!format) return std::nullopt;
    const unsigned frameBytes = format->bytesPerFrame();
    // Catches padded samples and sizes meant for the other layout. Stereo Float32 must give 8
    // bytes when interleaved and 4 when not; 0 skips the check.
    if ((d.mBytesPerFrame != 0 && d.mBytesPerFrame != frameBytes) || (d.mBytesPerPacket != 0 && d.mBytesPerPacket != frameBytes))
        return std::nullopt;
    return format;
}

AudioStreamBasicDescription AVAudioFormat::streamDescription() const {
    AudioStreamBasicDescription d;
    d.mSampleRate = sampleRate_;
    d.mFormatID = AudioFormatID::linearPCM;
    const bool isFloat =
        commonFormat_ == AVAudioCommonFormat::pcmFormatFloat32 || commonFormat_ == AVAudioCommonFormat::pcmFormatFloat64;
    d.mFormatFlags = (isFloat ? kAudioFormatFlagIsFloat : kAudioFormatFlagIsSignedInteger) | kAudioFormatFlagIsPacked |
                     (interleaved_ ? 0u : kAudioFormatFlagIsNonInterleaved);
    // A packet is one frame, so both sizes are equal. Without interleaving they cover a single
    // channel, as make() expects when it reads a description back.
    d.mBytesPerPacket = d.mBytesPerFrame = bytesPerFrame();
    d.mFramesPerPacket = 1;
    d.mChannelsPerFrame = channelCount_;
    d.mBitsPerChannel = bytesPerSample(commonFormat_) * 8;
    return d;
}

std::string AVAudioFormat::description() const {
    const char* type = "other";
    switch (commonFormat_) {
        case AVAudioCommonFormat::pcmFormatFloat32: type = "Float32"; break;
        case AVAudioCommonFormat::pcmFormatFloat64: type = "Float64"; break;
        case AVAudioCommonFormat::pcmFormatInt16: type = "Int16"; break;
        case AVAudioCommonFormat::pcmFormatInt32: type = "Int32"; break;
        case AVAudioCommonFormat::otherFormat: break;
    }
    char text[128];
    // %.10g prints whole rates without decimals, 48000 rather than 48000.000000, and still shows a
    // fractional one such as 44100.5.
    std::snprintf(text, sizeof text, "%u ch, %.10g Hz, %s, %s", channelCount_, sampleRate_, type,
                  interleaved_ ? "interleaved" : "deinterleaved");
    return text;
}

unsigned AVAudioFormat::bytesPerFrame() const {
    // Two channels of Int16 give 4 bytes interleaved and 2 deinterleaved, where each channel has a
    // block of its own.
    return bytesPerSample(commonFormat_) * (interleaved_ ? channelCount_ : 1);
}

}  // namespace platform::avfoundation

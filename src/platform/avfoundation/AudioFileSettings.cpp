/*
 * Fills in settings for PCM or AAC files and maps settings back to a common sample format. The
 * factories set only the fields that matter to their format and leave the others at their
 * defaults.
 */
#include "platform/avfoundation/AudioFileSettings.h"

namespace platform::avfoundation {

AudioFileSettings AudioFileSettings::linearPCM(double sampleRate, AVAudioChannelCount channels,
                                               AVAudioCommonFormat sampleType) {
    AudioFileSettings settings;
    settings.sampleRate = sampleRate;
    settings.numberOfChannels = channels;
    // Bytes to bits: a 16-bit integer sample has 2 bytes, giving 16.
    settings.linearPCMBitDepth = bytesPerSample(sampleType) * 8;
    settings.linearPCMIsFloat =
        sampleType == AVAudioCommonFormat::pcmFormatFloat32 || sampleType == AVAudioCommonFormat::pcmFormatFloat64;
    return settings;
}

AudioFileSettings AudioFileSettings::aac(double sampleRate, AVAudioChannelCount channels, std::optional<unsigned> bitRate) {
    AudioFileSettings settings;
    settings.formatID = AudioFormatID::mpeg4AAC;
    settings.sampleRate = sampleRate;
    settings.numberOfChannels = channels;
    settings.encoderBitRate = bitRate;
    return settings;
}

AVAudioCommonFormat AudioFileSettings::fileCommonFormat() const {
    // Must come first: aac() leaves the PCM fields at their defaults, 32-bit float, which would
    // otherwise be reported as pcmFormatFloat32.
    if (formatID != AudioFormatID::linearPCM) return AVAudioCommonFormat::otherFormat;
    // Depth alone is ambiguous, since 32 bits can be an integer or a float.
    if (linearPCMIsFloat) {
        if (linearPCMBitDepth == 32) return AVAudioCommonFormat::pcmFormatFloat32;
        if (linearPCMBitDepth == 64) return AVAudioCommonFormat::pcmFormatFloat64;
    } else {
        if (linearPCMBitDepth == 16) return AVAudioCommonFormat::pcmFormatInt16;
        if (linearPCMBitDepth == 32) return AVAudioCommonFormat::pcmFormatInt32;
    }
    return AVAudioCommonFormat::otherFormat;
}

}  // namespace platform::avfoundation

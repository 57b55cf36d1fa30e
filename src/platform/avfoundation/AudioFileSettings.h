#pragma once

#include <optional>
#include <string>

#include "platform/avfoundation/AVAudioFormat.h"
#include "platform/avfoundation/AudioFormatID.h"

namespace platform::avfoundation {

// What to write into a new audio file (the platform's settings dictionary, as a record).
// Linear PCM: bit depth 16 or 32 for integers, 32 or 64 for floats; always interleaved in
// the file. AAC: the bit rate in bits per second (no value: 64 kb/s per channel).
struct AudioFileSettings {
    AudioFormatID formatID = AudioFormatID::linearPCM;
    double sampleRate = 48000;
    AVAudioChannelCount numberOfChannels = 1;
    unsigned linearPCMBitDepth = 32;
    bool linearPCMIsFloat = true;
    bool linearPCMIsBigEndian = false;
    std::optional<unsigned> encoderBitRate;

    static AudioFileSettings linearPCM(double sampleRate, AVAudioChannelCount channels, AVAudioCommonFormat sampleType);
    static AudioFileSettings aac(double sampleRate, AVAudioChannelCount channels, std::optional<unsigned> bitRate = {});

    // The common format of the samples in the file; otherFormat for AAC or an unsupported
    // combination of depth and type.
    AVAudioCommonFormat fileCommonFormat() const;
    bool operator==(const AudioFileSettings&) const = default;
};

}  // namespace platform::avfoundation

#pragma once

namespace platform::avfoundation {

// The sample types a PCM buffer can hold. otherFormat marks a file format that is not plain
// PCM (AAC, for example): such a format describes a file, never a buffer.
enum class AVAudioCommonFormat {
    otherFormat = 0,
    pcmFormatFloat32 = 1,
    pcmFormatFloat64 = 2,
    pcmFormatInt16 = 3,
    pcmFormatInt32 = 4,
};

// Bytes of one sample of one channel; 0 for otherFormat.
constexpr unsigned bytesPerSample(AVAudioCommonFormat format) {
    switch (format) {
        case AVAudioCommonFormat::pcmFormatFloat32: return 4;
        case AVAudioCommonFormat::pcmFormatFloat64: return 8;
        case AVAudioCommonFormat::pcmFormatInt16: return 2;
        case AVAudioCommonFormat::pcmFormatInt32: return 4;
        case AVAudioCommonFormat::otherFormat: return 0;
    }
    return 0;
}

}  // namespace platform::avfoundation

#include "platform/avfoundation/detail/SndfileReader.h"

#include <sndfile.h>

#include <algorithm>
#include <cstring>
#include <fstream>

#include "platform/avfoundation/AVFoundationError.h"
#include "platform/avfoundation/RecordingRate.h"

namespace platform::avfoundation::detail {

namespace {

AVAudioCommonFormat commonFormatOf(int format) {
    switch (format & SF_FORMAT_SUBMASK) {
        case SF_FORMAT_PCM_16: return AVAudioCommonFormat::pcmFormatInt16;
        case SF_FORMAT_PCM_32: return AVAudioCommonFormat::pcmFormatInt32;
        case SF_FORMAT_FLOAT: return AVAudioCommonFormat::pcmFormatFloat32;
        case SF_FORMAT_DOUBLE: return AVAudioCommonFormat::pcmFormatFloat64;
        default: return AVAudioCommonFormat::otherFormat;
    }
}

}  // namespace

namespace {

// libsndfile takes the uncompressed containers (and FLAC); compressed streams such as MP3 and
// Ogg go to FFmpeg, which also copes with streams that change format part-way.
bool looksLikeOurs(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    char magic[4] = {};
    if (!in.read(magic, sizeof magic)) return false;
    for (const char* tag : {"RIFF", "RIFX", "RF64", "riff", "caff", "FORM", "fLaC"})
        if (std::memcmp(magic, tag, 4) == 0) return true;
    return false;
}

}  // namespace

std::unique_ptr<SndfileReader> SndfileReader::open(const std::filesystem::path& path, AVAudioCommonFormat commonFormat) {
    if (!looksLikeOurs(path)) return nullptr;
    SF_INFO info{};
    SNDFILE* file = sf_open(path.c_str(), SFM_READ, &info);
    if (file == nullptr) return nullptr;
    std::unique_ptr<SndfileReader> reader(new SndfileReader());
    reader->file_ = file;
    reader->path_ = path;
    RecordingRate::require(info.samplerate, path.filename().string());
    const auto channels = static_cast<AVAudioChannelCount>(std::max(info.channels, 0));
    const AVAudioCommonFormat fileCommon = commonFormatOf(info.format);
    reader->fileFormat_ = AVAudioFormat::make(fileCommon, info.samplerate, channels, fileCommon != AVAudioCommonFormat::otherFormat);
    reader->delivered_ = AVAudioFormat::make(commonFormat, info.samplerate, channels, true);
    reader->length_ = std::max<sf_count_t>(info.frames, 0);
    if (!reader->fileFormat_ || !reader->delivered_) return nullptr;
    return reader;
}

SndfileReader::~SndfileReader() {
    if (file_ != nullptr) sf_close(file_);
}

AVAudioFrameCount SndfileReader::read(AVAudioPCMBuffer& buffer, AVAudioFrameCount frames) {
    frames = std::min(frames, buffer.frameCapacity());
    if (frames == 0) return 0;
    sf_count_t got = 0;
    if (auto* f = buffer.floatChannelData()) got = sf_readf_float(file_, f[0], frames);
    else if (auto* d = buffer.doubleChannelData()) got = sf_readf_double(file_, d[0], frames);
    else if (auto* s = buffer.int16ChannelData()) got = sf_readf_short(file_, s[0], frames);
    else if (auto* i = buffer.int32ChannelData()) got = sf_readf_int(file_, i[0], frames);
    // A decoder that fails part-way (a FLAC stream losing sync) still hands over the frames
    // before the damage and clears its error on the next call, which then reads nothing. The
    // error is kept until decoding recovers, so that empty read reports it instead of passing
    // for the end of the file.
    if (sf_error(file_) != SF_ERR_NO_ERROR || (got < 0 && failure_.empty())) failure_ = sf_strerror(file_);
    else if (got > 0) failure_.clear();
    if (got < 0 || (got == 0 && !failure_.empty()))
        throw AVFoundationError(AVFoundationError::Code::readFailed,
                                "Reading \"" + path_.filename().string() + "\" failed: " + failure_);
    return static_cast<AVAudioFrameCount>(got);
}

void SndfileReader::seek(AVAudioFramePosition frame) {
    if (sf_seek(file_, std::clamp<AVAudioFramePosition>(frame, 0, length_), SEEK_SET) < 0)
        throw AVFoundationError(AVFoundationError::Code::readFailed,
                                "Seeking in \"" + path_.filename().string() + "\" failed: " + sf_strerror(file_));
    failure_.clear();
}

}  // namespace platform::avfoundation::detail

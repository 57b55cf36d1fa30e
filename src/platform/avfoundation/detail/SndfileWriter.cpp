/*
 * Writes PCM buffers to a WAV file, converting them first if the file stores samples in another
 * form. The constructor checks the settings, opens the file and decides whether a scratch_ buffer
 * is needed; write() then either passes the caller's buffer straight to libsndfile or sends it
 * through scratch_ in pieces. close() ends the writing, and a null file_ marks the closed state
 * for all methods.
 */
#include "platform/avfoundation/detail/SndfileWriter.h"

#include <sndfile.h>

#include <cmath>

#include "platform/avfoundation/AVFoundationError.h"
#include "platform/avfoundation/detail/SampleConversion.h"

namespace platform::avfoundation::detail {

namespace {
using Code = AVFoundationError::Code;
}

SndfileWriter::SndfileWriter(const std::filesystem::path& path, const AudioFileSettings& settings,
                             const AVAudioFormat& processingFormat)
    : path_(path) {
    const AVAudioCommonFormat common = settings.fileCommonFormat();
    // Stays 0 for a sample type without a WAV counterpart here, which the check below refuses.
    int subtype = 0;
    switch (common) {
        case AVAudioCommonFormat::pcmFormatInt16: subtype = SF_FORMAT_PCM_16; break;
        case AVAudioCommonFormat::pcmFormatInt32: subtype = SF_FORMAT_PCM_32; break;
        case AVAudioCommonFormat::pcmFormatFloat32: subtype = SF_FORMAT_FLOAT; break;
        case AVAudioCommonFormat::pcmFormatFloat64: subtype = SF_FORMAT_DOUBLE; break;
        case AVAudioCommonFormat::otherFormat: break;
    }
    fileFormat_ = AVAudioFormat::make(common, settings.sampleRate, settings.numberOfChannels, true);
    // The rate must be whole because SF_INFO stores it as an int; 44100.5 would otherwise lose its
    // fraction.
    if (subtype == 0 || !fileFormat_ || settings.linearPCMIsBigEndian || settings.sampleRate != std::floor(settings.sampleRate))
        throw AVFoundationError(Code::unsupportedSettings, "A WAV file takes little-endian 16- or 32-bit integer or 32- or "
                                                           "64-bit float linear PCM at a whole-number sample rate");
    SF_INFO info{};
    info.samplerate = static_cast<int>(settings.sampleRate);
    info.channels = static_cast<int>(settings.numberOfChannels);
    info.format = SF_FORMAT_WAV | subtype;
    file_ = sf_open(path.c_str(), SFM_WRITE, &info);
    // Without a handle, libsndfile keeps the reason for a failed open globally, and
    // sf_strerror(nullptr) fetches it.
    if (file_ == nullptr)
        throw AVFoundationError(Code::writeFailed,
                                "The file \"" + path.filename().string() + "\" could not be created: " + sf_strerror(nullptr));
    // Floats beyond ±1 are clipped when they become integers instead of wrapping around.
    sf_command(file_, SFC_SET_CLIPPING, nullptr, SF_TRUE);
    // An empty scratch_ means that buffers in the processing format already have the file's sample
    // type and interleaving.
    if (*fileFormat_ != processingFormat) scratch_ = AVAudioPCMBuffer::make(*fileFormat_, 4096);
}

SndfileWriter::~SndfileWriter() {
    try {
        close();
    } catch (const AVFoundationError&) {
    }
}

void SndfileWriter::write(const AVAudioPCMBuffer& buffer) {
    if (file_ == nullptr) throw AVFoundationError(Code::writeFailed, "The file \"" + path_.filename().string() + "\" is closed");
    // Picks the call by whichever typed pointer the block offers. Only the first pointer is passed
    // on, so the block must be interleaved. A short count is treated as a failure.
    auto writeBlock = [&](const AVAudioPCMBuffer& block, AVAudioFrameCount frames) {
        sf_count_t written = 0;
        if (auto* f = block.floatChannelData()) written = sf_writef_float(file_, f[0], frames);
        else if (auto* d = block.doubleChannelData()) written = sf_writef_double(file_, d[0], frames);
        else if (auto* s = block.int16ChannelData()) written = sf_writef_short(file_, s[0], frames);
        else if (auto* i = block.int32ChannelData()) written = sf_writef_int(file_, i[0], frames);
        if (written != static_cast<sf_count_t>(frames))
            throw AVFoundationError(Code::writeFailed, "Writing \"" + path_.filename().string() + "\" failed: " + sf_strerror(file_));
    };
    if (!scratch_) return writeBlock(buffer, buffer.frameLength());
    // With 4096 frames of scratch space, 10000 frames go out as 4096, 4096 and 1808. Each round
    // refills the scratch buffer from its start.
    for (AVAudioFrameCount done = 0; done < buffer.frameLength();) {
        const AVAudioFrameCount n = std::min(buffer.frameLength() - done, scratch_->frameCapacity());
        convertFrames(buffer, done, *scratch_, 0, n);
        writeBlock(*scratch_, n);
        done += n;
    }
}

// A second call does nothing, so the destructor can follow an explicit close().
void SndfileWriter::close() {
    if (file_ == nullptr) return;
    const int result = sf_close(file_);
    // Cleared before the result is checked, because the handle is gone even on an error and must
    // not be closed twice. The message therefore comes from the error number.
    file_ = nullptr;
    if (result != 0)
        throw AVFoundationError(Code::writeFailed, "Finishing \"" + path_.filename().string() + "\" failed: " + sf_error_number(result));
}

}  // namespace platform::avfoundation::detail

#pragma once

#include <memory>
#include <optional>

#include "platform/avfoundation/AVAudioPCMBuffer.h"
#include "platform/avfoundation/AudioFileSettings.h"
#include "platform/foundation/Url.h"

namespace platform::avfoundation {

namespace detail {
class AudioReadBackend;
class AudioWriteBackend;
}  // namespace detail

// An audio file open for reading or for writing, in frames of its processing format (by
// default 32-bit float, deinterleaved, at the file's own rate and channel count).
//
// Reading takes any audio file: WAV, CAF, AIFF and FLAC through libsndfile, and everything
// else through FFmpeg (MPEG-4/AAC, MP3, a CAF whose writer died before finishing it, a file
// cut short). `length` is the file's length in frames; reads never go past it.
//
// Writing picks the file type by the extension: ".caf" (linear PCM; stays readable up to the
// last whole frame if the writer dies, see CafWriter), ".wav" (linear PCM), ".m4a" (AAC, from
// settings with formatID mpeg4AAC). Buffers are appended in the processing format and
// converted to the file's sample type; close() (or destruction) finishes the file.
//
// One object serves one thread at a time; distinct objects are independent.
class AVAudioFile {
public:
    // Throws AVFoundationError: fileNotFound (no such file, not a file URL),
    // fileFormatNotRecognized (no readable audio), implausibleSampleRate (a declared rate
    // outside RecordingRate's span, refused before anything is read or sized from it),
    // unsupportedSettings (otherFormat asked).
    static AVAudioFile forReading(const foundation::Url& fileURL,
                                  AVAudioCommonFormat commonFormat = AVAudioCommonFormat::pcmFormatFloat32,
                                  bool interleaved = false);
    // Creates or replaces the file. Throws AVFoundationError: unsupportedSettings (file type,
    // sample type, rate or channel count this writer cannot write), writeFailed.
    static AVAudioFile forWriting(const foundation::Url& fileURL, const AudioFileSettings& settings,
                                  AVAudioCommonFormat commonFormat = AVAudioCommonFormat::pcmFormatFloat32,
                                  bool interleaved = false);

    AVAudioFile(AVAudioFile&&) noexcept;
    AVAudioFile& operator=(AVAudioFile&&) noexcept;
    ~AVAudioFile();

    const foundation::Url& url() const { return url_; }
    // The format of the samples in the file (otherFormat for compressed audio).
    const AVAudioFormat& fileFormat() const { return *fileFormat_; }
    const AVAudioFormat& processingFormat() const { return *processingFormat_; }
    // Reading: the file's length in frames. Writing: the frames written so far.
    AVAudioFramePosition length() const;
    AVAudioFramePosition framePosition() const { return position_; }
    // Reading only: the next read starts here (clamped to 0...length).
    void setFramePosition(AVAudioFramePosition frame);

    // Reads up to `frameCount` frames (at most the buffer's capacity) from framePosition into
    // the buffer, which must be in the processing format, and sets its frameLength (0 at the
    // end of the file). Throws AVFoundationError: invalidFormat, readFailed, decodeFailed.
    void read(AVAudioPCMBuffer& buffer);
    void read(AVAudioPCMBuffer& buffer, AVAudioFrameCount frameCount);

    // Appends the buffer's frameLength frames; the buffer must be in the processing format.
    // Throws AVFoundationError: invalidFormat, writeFailed, encodeFailed.
    void write(const AVAudioPCMBuffer& buffer);
    // Finishes a written file; reading files are simply released. Later calls do nothing.
    // Throws AVFoundationError when the file could not be finished.
    void close();
    bool isOpen() const { return reader_ != nullptr || writer_ != nullptr; }

private:
    AVAudioFile() = default;

    foundation::Url url_;
    std::unique_ptr<detail::AudioReadBackend> reader_;
    std::unique_ptr<detail::AudioWriteBackend> writer_;
    std::optional<AVAudioFormat> fileFormat_;
    std::optional<AVAudioFormat> processingFormat_;
    std::optional<AVAudioPCMBuffer> scratch_;  // delivered-format frames on their way to the caller
    AVAudioFramePosition length_ = 0;
    AVAudioFramePosition position_ = 0;
};

}  // namespace platform::avfoundation

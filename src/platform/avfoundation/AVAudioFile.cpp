/*
 * Gives reading and writing of audio files one interface over interchangeable backends. The two
 * factories check the request, choose a backend and fix the processing format; afterwards exactly
 * one of reader_ and writer_ is set, and that decides which calls work. Frames being read go
 * straight into the caller's buffer, or through scratch_ when the backend delivers another format.
 * position_ counts the frames read or written and moves only after the backend has succeeded.
 */
#include "platform/avfoundation/AVAudioFile.h"

#include <algorithm>
#include <cctype>
#include <system_error>

#include "platform/avfoundation/AVFoundationError.h"
#include "platform/avfoundation/detail/CafWriter.h"
#include "platform/avfoundation/detail/FFmpegReader.h"
#include "platform/avfoundation/detail/Mpeg4AacWriter.h"
#include "platform/avfoundation/detail/SampleConversion.h"
#include "platform/avfoundation/detail/SndfileReader.h"
#include "platform/avfoundation/detail/SndfileWriter.h"

namespace platform::avfoundation {

namespace {

using Code = AVFoundationError::Code;

std::filesystem::path localPath(const foundation::Url& url) {
    if (!url.isFileURL())
        throw AVFoundationError(Code::fileNotFound, "\"" + url.absoluteString() + "\" is not a file location");
    return url.path();
}

std::string lowerExtension(const foundation::Url& url) {
    std::string extension = url.pathExtension();
    // tolower is undefined for negative values, so each character passes through unsigned char;
    // this matters for non-ASCII names.
    std::transform(extension.begin(), extension.end(), extension.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return extension;
}

}  // namespace

// The moves are defaulted here because the header only declares the backend types, and destroying
// a unique_ptr needs the complete type.
AVAudioFile::AVAudioFile(AVAudioFile&&) noexcept = default;
AVAudioFile& AVAudioFile::operator=(AVAudioFile&&) noexcept = default;

AVAudioFile::~AVAudioFile() {
    try {
        close();
    } catch (const AVFoundationError&) {
        // Destruction cannot report; an explicit close() does.
    }
}

AVAudioFile AVAudioFile::forReading(const foundation::Url& fileURL, AVAudioCommonFormat commonFormat, bool interleaved) {
    if (commonFormat == AVAudioCommonFormat::otherFormat)
        throw AVFoundationError(Code::unsupportedSettings, "A processing format must be PCM");
    const std::filesystem::path path = localPath(fileURL);
    std::error_code error;
    // The error_code overload reports failure as false instead of throwing filesystem_error, so a
    // missing path, an unreadable one and a directory all end in fileNotFound.
    if (!std::filesystem::is_regular_file(path, error))
        throw AVFoundationError(Code::fileNotFound, "The file \"" + fileURL.lastPathComponent() +
                                                        "\" couldn't be opened because there is no such file.");
    AVAudioFile file;
    file.url_ = fileURL;
    // An empty result means this reader does not take the file, and FFmpeg is tried next. The
    // order matters: FFmpeg sees only what the first reader passed over.
    file.reader_ = detail::SndfileReader::open(path, commonFormat);
    if (!file.reader_) file.reader_ = std::make_unique<detail::FFmpegReader>(path, commonFormat, interleaved);
    file.fileFormat_ = file.reader_->fileFormat();
    file.processingFormat_ = AVAudioFormat::make(commonFormat, file.fileFormat_->sampleRate(), file.fileFormat_->channelCount(), interleaved);
    file.length_ = file.reader_->length();
    // The first reader is not told the wanted interleaving, so what a backend delivers can differ
    // from the processing format. Only then is scratch_ made, and its presence is what read()
    // tests to choose the converting path.
    if (file.reader_->deliveredFormat() != *file.processingFormat_) {
        file.scratch_ = AVAudioPCMBuffer::make(file.reader_->deliveredFormat(), 4096);
        if (!file.scratch_) throw AVFoundationError(Code::unknown, "Out of memory");
    }
    return file;
}

AVAudioFile AVAudioFile::forWriting(const foundation::Url& fileURL, const AudioFileSettings& settings,
                                    AVAudioCommonFormat commonFormat, bool interleaved) {
    if (commonFormat == AVAudioCommonFormat::otherFormat)
        throw AVFoundationError(Code::unsupportedSettings, "A processing format must be PCM");
    const std::filesystem::path path = localPath(fileURL);
    AVAudioFile file;
    file.url_ = fileURL;
    file.processingFormat_ = AVAudioFormat::make(commonFormat, settings.sampleRate, settings.numberOfChannels, interleaved);
    if (!file.processingFormat_)
        throw AVFoundationError(Code::unsupportedSettings, "The sample rate or channel count cannot be written");
    const std::string extension = lowerExtension(fileURL);
    // Extension and format ID must agree: "Take.WAV" with linear PCM is lowered to "wav" and
    // accepted, while ".caf" with AAC is refused. Nothing above touches the disk, so a refused
    // pair leaves an existing file as it was.
    const bool aac = settings.formatID == AudioFormatID::mpeg4AAC;
    if (extension == "caf" && !aac)
        file.writer_ = std::make_unique<detail::CafWriter>(path, settings, *file.processingFormat_);
    else if (extension == "wav" && !aac)
        file.writer_ = std::make_unique<detail::SndfileWriter>(path, settings, *file.processingFormat_);
    else if ((extension == "m4a" || extension == "mp4") && aac)
        file.writer_ = std::make_unique<detail::Mpeg4AacWriter>(path, settings, *file.processingFormat_);
    else
        throw AVFoundationError(Code::unsupportedSettings,
                                "Cannot write " + std::string(aac ? "AAC" : "linear PCM") + " into a \"." + extension +
                                    "\" file (linear PCM goes into .caf or .wav, AAC into .m4a)");
    file.fileFormat_ = file.writer_->fileFormat();
    return file;
}

AVAudioFramePosition AVAudioFile::length() const { return writer_ ? position_ : length_; }

void AVAudioFile::setFramePosition(AVAudioFramePosition frame) {
    if (!reader_) return;
    frame = std::clamp<AVAudioFramePosition>(frame, 0, length_);
    // Seeking comes before the assignment, so if the backend throws, position_ keeps its old
    // value.
    reader_->seek(frame);
    position_ = frame;
}

void AVAudioFile::read(AVAudioPCMBuffer& buffer) { read(buffer, buffer.frameCapacity()); }

void AVAudioFile::read(AVAudioPCMBuffer& buffer, AVAudioFrameCount frameCount) {
    if (!reader_) throw AVFoundationError(Code::readFailed, "The file \"" + url_.lastPathComponent() + "\" is not open for reading");
    if (buffer.format() != *processingFormat_)
        throw AVFoundationError(Code::invalidFormat, "The buffer's format is not the file's processing format");
    frameCount = std::min(frameCount, buffer.frameCapacity());
    AVAudioFrameCount total = 0;
    if (!scratch_) {
        total = reader_->read(buffer, frameCount);
    } else {
        // Works in pieces no larger than scratch_: a request for 10000 frames is read as 4096,
        // 4096 and 1808. A short piece does not end the loop; only a piece of 0 frames, the end of
        // the file, does.
        while (total < frameCount) {
            AVAudioFrameCount got = 0;
            try {
                got = reader_->read(*scratch_, std::min(frameCount - total, scratch_->frameCapacity()));
            } catch (const AVFoundationError&) {
                // The frames read before the failure are delivered; the next read reports it.
                if (total == 0) throw;
                break;
            }
            if (got == 0) break;
            // Each piece is written behind the frames already converted, so total is both the
            // count and the offset in the caller's buffer.
            detail::convertFrames(*scratch_, 0, buffer, total, got);
            total += got;
        }
    }
    // Reached after a partial read too, so the frame length and position_ agree on what was
    // delivered. When an exception leaves read(), neither has been changed here.
    buffer.setFrameLength(total);
    position_ += total;
}

void AVAudioFile::write(const AVAudioPCMBuffer& buffer) {
    if (!writer_) throw AVFoundationError(Code::writeFailed, "The file \"" + url_.lastPathComponent() + "\" is not open for writing");
    if (buffer.format() != *processingFormat_)
        throw AVFoundationError(Code::invalidFormat, "The buffer's format is not the file's processing format");
    writer_->write(buffer);
    position_ += buffer.frameLength();
}

void AVAudioFile::close() {
    reader_.reset();
    if (writer_) {
        // Moving the writer out first leaves writer_ null even if closing throws. The destructor's
        // own close() then finds nothing to do instead of finishing the same file twice.
        auto writer = std::move(writer_);
        writer->close();
    }
}

}  // namespace platform::avfoundation

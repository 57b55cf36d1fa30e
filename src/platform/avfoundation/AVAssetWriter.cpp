/*
 * Takes sample buffers under one lock, copies each into a PCM buffer and writes it to an audio
 * file, directly when the format matches the file's and otherwise through a converter. Calls must
 * come in the order addInput(), startWriting(), startSession(), appends, finishWriting(), because
 * each step checks the state the earlier one left. Appends arrive through the input, which holds a
 * raw pointer back to the writer. An error while opening, converting or writing goes to
 * failLocked(), after which nothing more is accepted.
 */
#include "platform/avfoundation/AVAssetWriter.h"

#include <algorithm>
#include <cmath>
#include <filesystem>

namespace platform::avfoundation {

using Code = AVFoundationError::Code;

AVAssetWriter::AVAssetWriter(const foundation::Url& outputURL, AVFileType fileType) : url_(outputURL), fileType_(fileType) {
    if (!outputURL.isFileURL())
        throw AVFoundationError(Code::fileNotFound, "The output location " + outputURL.absoluteString() + " is not a file");
}

AVAssetWriter::~AVAssetWriter() {
    // Inputs are shared and can outlive the writer. With the back pointer cleared, their later
    // appends answer false instead of reaching a destroyed object.
    for (const auto& input : inputs_) input->writer_ = nullptr;
}

bool AVAssetWriter::canAddInput(const AVAssetWriterInput& input) const {
    std::lock_guard lock(mutex_);
    if (status_ != AVAssetWriterStatus::unknown || !inputs_.empty() || input.writer_ != nullptr) return false;
    if (input.mediaType() != AVMediaTypeAudio) return false;
    const AudioFileSettings& settings = input.outputSettings();
    // The Float32 format is only a probe: it is built to learn whether the rate and channel count
    // are acceptable, then thrown away.
    return settings.fileCommonFormat() != AVAudioCommonFormat::otherFormat && !settings.linearPCMIsBigEndian &&
           AVAudioFormat::make(AVAudioCommonFormat::pcmFormatFloat32, settings.sampleRate, settings.numberOfChannels,
                               false)
               .has_value();
}

void AVAssetWriter::addInput(const std::shared_ptr<AVAssetWriterInput>& input) {
    if (!input || !canAddInput(*input))
        throw AVFoundationError(Code::unsupportedSettings, "The writer cannot take this input");
    // canAddInput() takes the same non-recursive mutex, so the lock can be taken only after it has
    // returned.
    std::lock_guard lock(mutex_);
    input->writer_ = this;
    inputs_.push_back(input);
}

bool AVAssetWriter::startWriting() {
    std::lock_guard lock(mutex_);
    if (status_ != AVAssetWriterStatus::unknown) return false;
    if (inputs_.empty()) {
        // A start without inputs is final: the status is now failed, so adding an input and
        // starting again is refused.
        failLocked(AVFoundationError(Code::unsupportedSettings, "The writer has no input to write"));
        return false;
    }
    try {
        file_.emplace(AVAudioFile::forWriting(url_, inputs_.front()->outputSettings()));
    } catch (const AVFoundationError& error) {
        failLocked(error);
        return false;
    } catch (const std::exception& error) {
        failLocked(AVFoundationError(Code::writeFailed, error.what()));
        return false;
    }
    status_ = AVAssetWriterStatus::writing;
    return true;
}

void AVAssetWriter::startSession(CMTime startTime) {
    std::lock_guard lock(mutex_);
    // The first start time wins, and a call before startWriting() has no effect. append() and
    // isReady() test only that a time is set, not its value.
    if (status_ == AVAssetWriterStatus::writing && !sessionStart_) sessionStart_ = startTime;
}

AVAssetWriterStatus AVAssetWriter::status() const {
    std::lock_guard lock(mutex_);
    return status_;
}

std::optional<AVFoundationError> AVAssetWriter::error() const {
    std::lock_guard lock(mutex_);
    return error_;
}

bool AVAssetWriter::isReady(const AVAssetWriterInput&) const {
    std::lock_guard lock(mutex_);
    return status_ == AVAssetWriterStatus::writing && sessionStart_.has_value();
}

// The caller must hold the lock. Frames still inside the converter are dropped, and an exception
// from closing is swallowed so that the error recorded above stays the one reported.
void AVAssetWriter::failLocked(const AVFoundationError& error) {
    status_ = AVAssetWriterStatus::failed;
    error_ = error;
    converter_.reset();
    if (file_) {
        try {
            file_->close();  // keeps what was written readable
        } catch (const std::exception&) {
        }
        file_.reset();
    }
}

bool AVAssetWriter::append(const AVAssetWriterInput&, const CMSampleBuffer& buffer) {
    std::lock_guard lock(mutex_);
    // A refusal here leaves the writer as it was, unlike the failures below, which end it.
    if (status_ != AVAssetWriterStatus::writing || !sessionStart_ || !buffer.dataIsReady()) return false;
    const CMAudioFormatDescription* description = buffer.formatDescription();
    const AudioStreamBasicDescription* stream = description ? description->streamBasicDescription() : nullptr;
    const std::optional<AVAudioFormat> format = stream ? AVAudioFormat::make(*stream) : std::nullopt;
    if (!format) {
        failLocked(AVFoundationError(Code::invalidFormat, "A sample buffer carries no linear PCM audio"));
        return false;
    }
    const auto frames = static_cast<AVAudioFrameCount>(buffer.numSamples());
    // An empty buffer counts as taken, but only after its format has passed the check above.
    if (frames == 0) return true;
    try {
        auto pcm = AVAudioPCMBuffer::make(*format, frames);
        if (!pcm) throw AVFoundationError(Code::unknown, "Out of memory");
        if (const OSStatus status = buffer.copyPCMData(0, frames, *pcm); status != 0)
            throw AVFoundationError(Code::invalidFormat,
                                    "A sample buffer's audio could not be read (" + std::to_string(status) + ")");
        pcm->setFrameLength(frames);
        // Once a converter exists it may still hold earlier frames, and a direct write would put
        // this buffer ahead of them. So with a 48,000 Hz file, a 44,100 Hz buffer followed by
        // 48,000 Hz ones drains the first converter and sends the rest through a new one, even
        // though their format may equal the file's.
        if (*format == file_->processingFormat() && !converter_) {
            file_->write(*pcm);
            return true;
        }
        if (converter_ && converter_->inputFormat() != *format) {
            // The new buffer is passed only for its length, which sizes the output. With
            // endOfStream set it is never handed to the old converter, whose input format it does
            // not have.
            writeConverted(*pcm, true);  // the old format's last frames, then a new converter
            converter_.reset();
        }
        if (!converter_) {
            converter_ = AVAudioConverter::make(*format, file_->processingFormat());
            if (!converter_) throw AVFoundationError(Code::invalidFormat, "A sample buffer's format cannot be converted");
        }
        writeConverted(*pcm, false);
        return true;
    } catch (const AVFoundationError& error) {
        failLocked(error);
    } catch (const std::exception& error) {
        failLocked(AVFoundationError(Code::writeFailed, error.what()));
    }
    return false;
}

// Runs the converter over one buffer (or, with endOfStream, drains what it holds) and
// writes what comes out. Called with the lock held.
void AVAssetWriter::writeConverted(const AVAudioPCMBuffer& buffer, bool endOfStream) {
    if (!converter_) return;
    const double ratio = file_->processingFormat().sampleRate() / converter_->inputFormat().sampleRate();
    // Room for the converted frames plus a margin: 4,096 frames from 44,100 to 48,000 Hz give
    // 4,459 + 64 = 4,523, while 480 frames from 48,000 to 16,000 Hz give 224 and are raised to
    // 1,024. A low estimate loses nothing, since the loop below comes back for the rest.
    const auto capacity = static_cast<AVAudioFrameCount>(std::max(1024.0, std::ceil(buffer.frameLength() * ratio) + 64));
    if (!converted_ || converted_->frameCapacity() < capacity) converted_ = AVAudioPCMBuffer::make(file_->processingFormat(), capacity);
    if (!converted_) throw AVFoundationError(Code::unknown, "Out of memory");
    // Starting as true makes the first request answer endOfStream. Otherwise the buffer is handed
    // over once and then noDataNow follows, which keeps the converter's stream open for the next
    // append.
    bool handedOver = endOfStream;
    const AVAudioConverterInputBlock input = [&](AVAudioPacketCount, AVAudioConverterInputStatus& status)
        -> const AVAudioPCMBuffer* {
        if (handedOver) {
            status = endOfStream ? AVAudioConverterInputStatus::endOfStream : AVAudioConverterInputStatus::noDataNow;
            return nullptr;
        }
        handedOver = true;
        status = AVAudioConverterInputStatus::haveData;
        return &buffer;
    };
    // The loop must go on until the converter asks for input again or ends, because the converter
    // may keep pointers into the buffer, which the caller frees after this call.
    for (;;) {
        std::optional<AVFoundationError> error;
        const AVAudioConverterOutputStatus status = converter_->convert(*converted_, error, input);
        if (status == AVAudioConverterOutputStatus::error)
            throw error.value_or(AVFoundationError(Code::encodeFailed, "The audio could not be converted"));
        // Frames can come along with any status but error, so they are written before the status
        // decides whether to stop.
        if (converted_->frameLength() > 0) file_->write(*converted_);
        if (status != AVAudioConverterOutputStatus::haveData) return;
    }
}

void AVAssetWriter::finishWriting() {
    std::lock_guard lock(mutex_);
    if (status_ != AVAssetWriterStatus::writing) return;
    for (const auto& input : inputs_) input->markAsFinished();
    try {
        if (converter_) {
            // writeConverted() needs some buffer to size its output; this one's samples are never
            // read.
            auto empty = AVAudioPCMBuffer::make(converter_->inputFormat(), 1);
            if (empty) writeConverted(*empty, true);
            converter_.reset();
        }
        // Closing explicitly lets a failure throw here and end as failed; only after it succeeds
        // does the status become completed.
        file_->close();
        file_.reset();
        status_ = AVAssetWriterStatus::completed;
    } catch (const AVFoundationError& error) {
        failLocked(error);
    } catch (const std::exception& error) {
        failLocked(AVFoundationError(Code::writeFailed, error.what()));
    }
}

void AVAssetWriter::cancelWriting() {
    std::lock_guard lock(mutex_);
    if (status_ == AVAssetWriterStatus::completed || status_ == AVAssetWriterStatus::cancelled) return;
    for (const auto& input : inputs_) input->markAsFinished();
    converter_.reset();
    // After a failure file_ is already empty, so the file on disk is kept; only one still held
    // here is removed.
    const bool made = file_.has_value();
    file_.reset();
    if (made) {
        std::error_code ignored;
        // A file that cannot be removed does not stop the change to cancelled.
        std::filesystem::remove(url_.path(), ignored);
    }
    status_ = AVAssetWriterStatus::cancelled;
}

}  // namespace platform::avfoundation

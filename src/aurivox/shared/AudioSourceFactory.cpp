/*
 * Turns an audio file into a memory-mapped source of mono floats. makeDiskBackedSource opens the
 * input, creates the temporary file and the converter, then lets streamConvert pull blocks from
 * the input through the converter and append the result to the temporary file. The finished file
 * is synchronised and closed before it is mapped, so the mapping sees the whole signal. A failure
 * on the way ends in one catch block, which deletes the temporary file and throws
 * AudioSourceError.
 */
#include "aurivox/shared/AudioSourceFactory.h"

#include <cctype>
#include <chrono>
#include <cmath>
#include <filesystem>
#include <mutex>
#include <optional>
#include <system_error>

#include "aurivox/shared/AudioSourceError.h"
#include "aurivox/shared/LogCategory.h"
#include "platform/avfoundation/AVAudioConverter.h"
#include "platform/avfoundation/AVAudioFile.h"
#include "platform/foundation/DecimalText.h"
#include "platform/foundation/FileError.h"
#include "platform/foundation/FileHandle.h"
#include "platform/foundation/Folders.h"
#include "platform/foundation/LocalizedDescription.h"
#include "platform/foundation/Uuid.h"

namespace aurivox {

using platform::avfoundation::AVAudioCommonFormat;
using platform::avfoundation::AVAudioConverter;
using platform::avfoundation::AVAudioConverterInputStatus;
using platform::avfoundation::AVAudioConverterOutputStatus;
using platform::avfoundation::AVAudioFile;
using platform::avfoundation::AVAudioFormat;
using platform::avfoundation::AVAudioFrameCount;
using platform::avfoundation::AVAudioPCMBuffer;
using platform::avfoundation::AVFoundationError;
using platform::foundation::decimalText;
using platform::foundation::FileHandle;
using platform::foundation::localizedDescription;
using platform::foundation::Url;

namespace {

// Upper limit of frames read from the file per request of the converter. The output buffer's size
// is derived from it too, so raising it raises the memory of both buffers.
constexpr AVAudioFrameCount inputBlockFrames = 16384;

// Lower-cases the kind for the message: "Input" with 16384 gives "Failed to allocate input buffer
// (16384 frames)". The cast to unsigned char is needed because std::tolower is not defined for
// negative char values in general.
AudioSourceError failedToAllocateBuffer(std::string kind, double requestedFrames) {
    for (auto& c : kind) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return AudioSourceError::processingFailed("Failed to allocate " + kind + " buffer (" +
                                              std::to_string(static_cast<long long>(requestedFrames)) + " frames)");
}

}  // namespace

AudioSourceFactory::AudioSourceFactory() : logger(LogCategory::audioSourceFactory) {}

// Creates nothing on disk. The random UUID keeps conversions that run at the same time from
// writing to one file.
Url AudioSourceFactory::makeTemporaryURL() {
    return Url::fileURL(platform::foundation::Folders::temporary() /
                        ("aurivox-streaming-" + platform::foundation::Uuid::random().string() + ".raw"));
}

AudioSourceFactory::Result AudioSourceFactory::makeDiskBackedSource(const Url& fileURL, int targetSampleRate) const {
    const auto started = std::chrono::steady_clock::now();
    std::optional<Url> temporary;
    try {
        AVAudioFile file = AVAudioFile::forReading(fileURL);
        const AVAudioFormat input = file.processingFormat();
        const auto output = AVAudioFormat::make(AVAudioCommonFormat::pcmFormatFloat32, targetSampleRate, 1, false);
        if (!output)
            throw AVFoundationError(AVFoundationError::Code::unsupportedSettings,
                                    "No audio format has the sample rate " + std::to_string(targetSampleRate));

        const Url url = makeTemporaryURL();
        std::optional<FileHandle> handle;
        try {
            handle = FileHandle::createNew(url.path());
        } catch (const platform::foundation::FileError&) {
            throw AudioSourceError::processingFailed("Failed to create temporary audio buffer at " + url.path().string());
        }
        // Set only after createNew has succeeded, so the catch block below deletes just a file
        // made by this call. If creation fails, whatever lies at that path stays untouched.
        temporary = url;

        auto converter = AVAudioConverter::make(input, *output);
        if (!converter)
            throw AudioSourceError::processingFailed("Unsupported audio format " + input.description() +
                                                     "; failed to create converter");
        logger.debug("Streaming conversion " + decimalText(input.sampleRate()) + "Hz×" + std::to_string(input.channelCount()) +
                     "ch → " + decimalText(output->sampleRate()) + "Hz×" + std::to_string(output->channelCount()) + "ch");

        std::int64_t tracked = 0;
        try {
            tracked = streamConvert(file, *converter, *handle);
        } catch (...) {
            logger.error("Streaming conversion failed before file mapping: " + localizedDescription(std::current_exception()));
            throw;
        }
        handle->synchronize();
        handle->close();

        std::error_code sizeError;
        // The size serves the log alone. The error_code overload keeps a failed query from
        // throwing and thereby discarding a finished conversion.
        const auto size = std::filesystem::file_size(url.path(), sizeError);
        if (!sizeError) logger.debug("Streaming audio temp file size=" + std::to_string(size) + " bytes");
        logger.debug("Streaming audio total samples=" + std::to_string(tracked));

        auto mapped = std::make_shared<const platform::foundation::MappedData>(
            platform::foundation::MappedData::readMappedIfSafe(url.path()));
        DiskBackedAudioSampleSource source(std::move(mapped), url);
        // tracked counts the frames written, sampleCount() comes from the mapped file. A
        // difference is logged and not treated as a failure; callers then work with the source's
        // own count.
        if (source.sampleCount() != tracked)
            logger.warning("Mapped sample count mismatch (reported=" + std::to_string(source.sampleCount()) +
                           ", tracked=" + std::to_string(tracked) + "); continuing");
        const double loadDuration = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
        return Result{std::move(source), loadDuration};
    } catch (...) {
        // No partial source is handed out, so its file has no owner: it goes again.
        if (temporary) {
            std::error_code ignored;
            std::filesystem::remove(temporary->path(), ignored);
        }
        // Rethrows the current exception to sort it by type. An AudioSourceError passes through
        // unchanged, so its message is not wrapped twice; anything else is logged and turned into
        // an AudioSourceError that carries its description.
        try {
            throw;
        } catch (const AudioSourceError&) {
            throw;
        } catch (...) {
            const std::string text = "Streaming audio source creation failed: " + localizedDescription(std::current_exception());
            logger.error(text);
            throw AudioSourceError::processingFailed(text);
        }
    }
}

// Runs the converter until it reports the end of the stream and returns the number of frames
// written. The converter pulls its input through supply, while the loop below drains the output
// buffer after each call. Both buffers are reused throughout, which keeps memory constant whatever
// the file's length.
std::int64_t AudioSourceFactory::streamConvert(AVAudioFile& audioFile, AVAudioConverter& converter, FileHandle& handle) const {
    const AVAudioFormat& inputFormat = converter.inputFormat();
    const AVAudioFormat& outputFormat = converter.outputFormat();
    auto inputBuffer = AVAudioPCMBuffer::make(inputFormat, inputBlockFrames);
    if (!inputBuffer) throw failedToAllocateBuffer("Input", inputBlockFrames);
    // Output frames that one full input block yields, rounded up: from 44,100 Hz to 16,000 Hz,
    // 16,384 frames give 5944.3, so 5945.
    const double requested = std::ceil(outputFormat.sampleRate() * inputBlockFrames / inputFormat.sampleRate());
    std::optional<AVAudioPCMBuffer> outputBuffer;
    // A count of 2^32 or more skips the allocation, so the empty outputBuffer leads to the throw
    // below instead of an out-of-range cast. Small counts are raised to 1024: 384,000 Hz to 16,000
    // Hz needs 683 frames and gets 1024.
    if (requested < 4294967296.0)
        outputBuffer = AVAudioPCMBuffer::make(outputFormat, static_cast<AVAudioFrameCount>(std::max(1024.0, requested)));
    if (!outputBuffer) throw failedToAllocateBuffer("Output", requested);

    // The converter may ask for input from any thread: the end flag and the first read error
    // sit behind locks of their own.
    std::mutex endLock, errorLock;
    bool ended = false;
    std::exception_ptr readError;
    // Hands over the next block and ignores the requested packet count. A file of 40,000 frames is
    // supplied as 16,384, 16,384 and 7232 frames, then as the end of the stream. The returned
    // pointer refers to the shared inputBuffer, whose contents the next call replaces.
    const auto supply = [&](platform::avfoundation::AVAudioPacketCount,
                            AVAudioConverterInputStatus& status) -> const AVAudioPCMBuffer* {
        {
            std::lock_guard guard(endLock);
            if (ended) {
                status = AVAudioConverterInputStatus::endOfStream;
                return nullptr;
            }
        }
        inputBuffer->setFrameLength(0);
        const auto frames = std::min<std::int64_t>(inputBlockFrames, audioFile.length() - audioFile.framePosition());
        if (frames > 0) {
            try {
                audioFile.read(*inputBuffer, static_cast<AVAudioFrameCount>(frames));
            } catch (...) {
                std::lock_guard guard(errorLock);
                // The exception is kept here rather than thrown through the converter. Setting the
                // length to 0 makes the code below report the end of the stream, and the
                // conversion loop throws the stored error once convert returns.
                if (!readError) readError = std::current_exception();
                inputBuffer->setFrameLength(0);
            }
        }
        if (inputBuffer->frameLength() > 0) {
            status = AVAudioConverterInputStatus::haveData;
            return &*inputBuffer;
        }
        // Once set, the flag makes later requests answer with the end straight away, without
        // touching the file again.
        std::lock_guard guard(endLock);
        ended = true;
        status = AVAudioConverterInputStatus::endOfStream;
        return nullptr;
    };

    std::int64_t written = 0;
    for (;;) {
        outputBuffer->setFrameLength(0);
        std::optional<AVFoundationError> error;
        const auto status = converter.convert(*outputBuffer, error, supply);
        // The converter's own error is checked before a stored read error, so it wins when both
        // exist. Both checks come before the write, so output of a failed call is not appended.
        if (error) throw AudioSourceError::processingFailed(std::string("Audio conversion failed: ") + error->what());
        {
            std::lock_guard guard(errorLock);
            if (readError) throw AudioSourceError::processingFailed("Failed while reading audio: " + localizedDescription(readError));
        }
        const AVAudioFrameCount frames = outputBuffer->frameLength();
        if (frames > 0) {
            const auto* channels = outputBuffer->floatChannelData();
            if (channels == nullptr) throw AudioSourceError::processingFailed("Missing channel data during conversion");
            handle.write(channels[0], std::size_t{frames} * sizeof(float));
            written += frames;
        }
        // Tested after the write because the last call can return frames together with the end
        // status. A call that yields no frames without that status simply leads to another round.
        if (status == AVAudioConverterOutputStatus::endOfStream) return written;
    }
}

}  // namespace aurivox

// The recognizer's public entry points: sample arrays, PCM buffers and files, long files
// decoded from a memory-mapped temporary copy, with a progress session for long audio.
#include <chrono>
#include <cmath>

#include "aurivox/asr/parakeet/AsrManager.h"
#include "aurivox/asr/parakeet/ChunkProcessor.h"
#include "aurivox/shared/ASRConstants.h"
#include "aurivox/shared/ASRError.h"
#include "aurivox/shared/AudioSourceFactory.h"
#include "platform/avfoundation/AVAudioFile.h"

namespace aurivox {

namespace {

// Held as 64 bits so that it compares with the sample counts of long files without narrowing. Both
// comparisons with it are strict, so audio of exactly one window opens no progress session.
constexpr std::int64_t asrManagerEntryPointsModelWindow = ASRConstants::maxModelSamples;

// Ends the progress session of a long transcription: 1.0 on success, the error otherwise.
template <typename Work>
ASRResult withProgressSession(ProgressEmitter& emitter, bool longAudio, Work&& work) {
    // Audio that fits one window runs without touching the emitter, so its errors reach the caller
    // but no progress stream.
    if (!longAudio) return work();
    emitter.ensureSession();
    try {
        ASRResult result = work();
        emitter.finishSession();
        return result;
    } catch (...) {
        // Cancellation and other errors from the work all pass here. The bare rethrow keeps the
        // exception's own type for the caller.
        emitter.failSession(std::current_exception());
        throw;
    }
}

}  // namespace

ASRResult AsrManager::transcribe(const std::vector<float>& samples, TdtDecoderState& decoderState,
                                 std::optional<Language> language, std::stop_token stop) {
    return withProgressSession(*progressEmitter_, static_cast<std::int64_t>(samples.size()) > asrManagerEntryPointsModelWindow,
                               [&] { return transcribeWithState(samples, decoderState, language, stop); });
}

ASRResult AsrManager::transcribe(const platform::avfoundation::AVAudioPCMBuffer& buffer,
                                 TdtDecoderState& decoderState, std::optional<Language> language,
                                 std::stop_token stop) {
    // The choice between short and long audio is made on the converted samples, not on the
    // buffer's own frame count.
    return transcribe(audioConverter_.resampleBuffer(buffer), decoderState, language, stop);
}

ASRResult AsrManager::transcribe(const platform::foundation::Url& url, TdtDecoderState& decoderState,
                                 std::optional<Language> language, std::stop_token stop) {
    if (config_.streamingEnabled()) {
        const auto file = platform::avfoundation::AVAudioFile::forReading(url);
        // Frames are scaled to the configured rate without decoding the audio. At a configured
        // 16000 Hz, an 8000 Hz file of 80000 frames gives 16000 / 8000 * 80000 = 160000 samples.
        const double estimate = std::ceil(static_cast<double>(config_.sampleRate()) /
                                          file.processingFormat().sampleRate() * static_cast<double>(file.length()));
        // An estimate equal to the threshold still takes the in-memory path.
        if (estimate > static_cast<double>(config_.streamingThreshold()))
            return transcribeDiskBacked(url, decoderState, language, stop);
    }
    return transcribe(audioConverter_.resampleAudioFile(url), decoderState, language, stop);
}

ASRResult AsrManager::transcribeDiskBacked(const platform::foundation::Url& url, TdtDecoderState&,
                                           std::optional<Language> language, std::stop_token stop) {
    // Checked first, so that a manager without models fails before a temporary copy is written.
    if (!isAvailable()) throw ASRError::notInitialized();
    // Taken before the conversion, so the start time handed to the processor also covers that
    // step.
    const auto startTime = std::chrono::steady_clock::now();
    auto made = AudioSourceFactory().makeDiskBackedSource(url, config_.sampleRate());
    // Shared because the processor is given the source too, while this function still needs it for
    // the cleanup afterwards.
    const auto source = std::make_shared<DiskBackedAudioSampleSource>(std::move(made.source));
    const std::int64_t sampleCount = source->sampleCount();
    if (sampleCount < ASRConstants::minimumRequiredSamples(config_.sampleRate())) {
        // This exit lies outside the try block below, so it removes the temporary file itself. No
        // session is open yet, so there is none to fail.
        source->cleanup();
        throw ASRError::invalidAudioData();
    }
    // The temporary file is removed before the progress stream ends, however the decode ends.
    const bool longAudio = sampleCount > asrManagerEntryPointsModelWindow;
    if (longAudio) progressEmitter_->ensureSession();
    // Declared outside the try block so that the result outlives it and is returned only after the
    // cleanup and the end of the session.
    std::optional<ASRResult> result;
    try {
        const ChunkProcessor processor(source, 2.0, 1280, 0);
        result = processor.process(*this, startTime, progressReporter(), language, stop);
    } catch (...) {
        source->cleanup();
        if (longAudio) progressEmitter_->failSession(std::current_exception());
        throw;
    }
    source->cleanup();
    if (longAudio) progressEmitter_->finishSession();
    // The result is set here, because a decode that throws has already left through the handler.
    return std::move(*result);
}

}  // namespace aurivox

/*
 * Drives one recognizer session from a file or a live stream: each block is converted by the
 * adapter, fed to the session, and its results are passed to the transcriber. openSession must
 * come first on either path, since feeding uses the session and adapter it creates. The mutex is
 * taken block by block, which lets a cancel from another thread get in between. Once the run has
 * failed or finished, further samples are dropped.
 */
#include "platform/speech/SpeechAnalyzer.h"

#include "platform/speech/SpeechError.h"

namespace platform::speech {

using avfoundation::AVAudioFrameCount;
using avfoundation::AVAudioPCMBuffer;
using avfoundation::CMTime;

namespace {
constexpr AVAudioFrameCount readFrames = 8192;
}

SpeechAnalyzer::SpeechAnalyzer(std::shared_ptr<SpeechTranscriber> module) : module_(std::move(module)) {}

SpeechAnalyzer::~SpeechAnalyzer() { cancelAndFinishNow(); }

std::optional<avfoundation::AVAudioFormat> SpeechAnalyzer::bestAvailableAudioFormat(
    const SpeechTranscriber& compatibleWith) {
    return compatibleWith.backend()->audioFormat();
}

void SpeechAnalyzer::openSession() {
    std::lock_guard lock(mutex_);
    // Reuses an open session. If a check or makeSession throws, session_ stays empty and a later
    // call starts over.
    if (session_) return;
    const RecognizerBackend& backend = *module_->backend();
    if (!SpeechTranscriber::supportedLocale(backend, module_->locale()))
        throw SpeechError::unsupportedLocale(module_->locale().bcp47());
    const auto format = backend.audioFormat();
    if (!format) throw SpeechError::recognizerFailed("the recognizer takes no audio");
    session_ = module_->backend()->makeSession(module_->locale(), module_->reportsVolatileResults());
    adapter_.emplace(*format);
    sampleRate_ = static_cast<std::int32_t>(format->sampleRate());
}

void SpeechAnalyzer::deliver(RecognizerOutput output) {
    const TranscriptionResults& results = module_->results();
    // Volatile results are filtered here too, whatever the session hands back.
    for (auto& result : output.results)
        if (result.isFinal || module_->reportsVolatileResults()) results.deliver(std::move(result));
    if (output.ended) results.end();
}

void SpeechAnalyzer::feed(const std::vector<std::int16_t>& samples) {
    if (samples.empty() || failed_ || finished_) return;
    // Counted before recognition, so the block that fails is still part of the analysed time;
    // later ones are not.
    samplesAnalysed_ += static_cast<std::int64_t>(samples.size());
    try {
        deliver(session_->accept(samples));
    } catch (...) {
        failed_ = true;
        module_->results().fail(std::current_exception());
    }
}

std::optional<CMTime> SpeechAnalyzer::analyzeSequence(avfoundation::AVAudioFile& file) {
    openSession();
    auto buffer = AVAudioPCMBuffer::make(file.processingFormat(), readFrames);
    if (!buffer) return std::nullopt;
    std::vector<std::int16_t> samples;
    while (!cancelled_) {
        // Read outside the lock, so a slow file does not hold up cancelAndFinishNow.
        file.read(*buffer, readFrames);
        std::lock_guard lock(mutex_);
        samples.clear();
        if (buffer->frameLength() == 0) {
            // An empty read marks the end of the file; the samples the converter still holds are
            // fed before leaving.
            adapter_->flush(samples);
            feed(samples);
            break;
        }
        adapter_->convert(*buffer, samples);
        feed(samples);
    }
    std::lock_guard lock(mutex_);
    if (samplesAnalysed_ == 0) return std::nullopt;
    // Samples over rate: 24000 samples at 16000 Hz make 1.5 seconds.
    return CMTime::make(samplesAnalysed_, sampleRate_);
}

void SpeechAnalyzer::finishSession() {
    std::lock_guard lock(mutex_);
    if (finished_) return;
    // Set before the session finishes, so a second call returns early even if finish() throws.
    finished_ = true;
    if (!session_ || failed_) {
        module_->results().end();
        return;
    }
    try {
        deliver(session_->finish());
    } catch (...) {
        failed_ = true;
        module_->results().fail(std::current_exception());
    }
}

void SpeechAnalyzer::finalizeAndFinish(CMTime /*through*/) {
    // The whole file has been analysed by the time this is called, so finishing through the
    // last sample is finishing the session.
    finishSession();
}

void SpeechAnalyzer::stopWorker() {
    if (worker_.joinable()) {
        worker_.request_stop();
        worker_.join();
    }
}

void SpeechAnalyzer::cancelAndFinishNow() {
    // Set before waiting for the lock, so a running analyzeSequence stops at its next turn. The
    // worker is joined before locking, because it takes the same mutex for each block and joining
    // under it would deadlock.
    cancelled_ = true;
    stopWorker();
    std::lock_guard lock(mutex_);
    finished_ = true;
    module_->results().end();
}

void SpeechAnalyzer::start(AnalyzerInputStream inputSequence) {
    openSession();
    worker_ = std::jthread([this, stream = std::move(inputSequence)](std::stop_token stop) {
        std::vector<std::int16_t> samples;
        while (auto input = stream.next(stop)) {
            std::lock_guard lock(mutex_);
            samples.clear();
            adapter_->convert(input->buffer, samples);
            feed(samples);
        }
        // After a cancel the converter's remainder is discarded.
        if (stop.stop_requested()) return;
        // The end of the input: what the converter still holds belongs to it.
        std::lock_guard lock(mutex_);
        samples.clear();
        adapter_->flush(samples);
        feed(samples);
    });
}

void SpeechAnalyzer::finalizeAndFinishThroughEndOfInput() {
    // Joins without requesting a stop, so the worker reads to the end; the writer must have called
    // finish() or this waits on.
    if (worker_.joinable()) worker_.join();
    finishSession();
}

}  // namespace platform::speech

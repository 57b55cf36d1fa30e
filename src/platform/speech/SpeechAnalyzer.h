#pragma once

#include <atomic>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

#include "platform/avfoundation/AVAudioFile.h"
#include "platform/avfoundation/CMTime.h"
#include "platform/speech/AnalyzerInputStream.h"
#include "platform/speech/SpeechTranscriber.h"
#include "platform/speech/detail/SampleAdapter.h"

namespace platform::speech {

// Runs the recognizer over audio for one transcriber and delivers its results into the
// transcriber's results sequence. Either a whole file (analyzeSequence, then finalise or
// cancel) or a stream of inputs (start, then finalise through the end of the input). Times
// count from the first sample analysed. Audio in another format than the recognizer's is
// converted. Recognition errors end the results sequence with the error; analysis goes on
// reading its input and drops it.
//
// analyzeSequence, the finishing calls and start run on the caller's thread; a started
// analyzer reads its stream on one worker thread of its own until the stream ends or the
// analyzer finishes. Destroying the analyzer cancels what still runs.
class SpeechAnalyzer {
public:
    explicit SpeechAnalyzer(std::shared_ptr<SpeechTranscriber> module);
    ~SpeechAnalyzer();
    SpeechAnalyzer(const SpeechAnalyzer&) = delete;
    SpeechAnalyzer& operator=(const SpeechAnalyzer&) = delete;

    // The audio format the module's recognizer takes best; none when it has no audio input.
    static std::optional<avfoundation::AVAudioFormat> bestAvailableAudioFormat(const SpeechTranscriber& compatibleWith);

    // Analyses the whole file from its current position. Returns the time of the last sample
    // analysed, or none when there was no audio. Throws SpeechError when the recognizer
    // cannot start and AVFoundationError when the file cannot be read.
    std::optional<avfoundation::CMTime> analyzeSequence(avfoundation::AVAudioFile& file);
    // Lets the recognizer finish the last results and ends the results sequence.
    void finalizeAndFinish(avfoundation::CMTime through);
    // Ends the results sequence at once, without the results still pending. May be called
    // from another thread while analyzeSequence runs: the analysis then stops early.
    void cancelAndFinishNow();

    // Starts reading the stream on the analyzer's worker thread. Throws SpeechError when the
    // recognizer cannot start. Called at most once.
    void start(AnalyzerInputStream inputSequence);
    // Waits until the stream has ended and everything in it is analysed, then finalises.
    void finalizeAndFinishThroughEndOfInput();

private:
    void openSession();
    // Feeds converted samples to the session under the lock; a failure ends the results.
    void feed(const std::vector<std::int16_t>& samples);
    void deliver(RecognizerOutput output);
    void finishSession();
    void stopWorker();

    std::shared_ptr<SpeechTranscriber> module_;
    std::mutex mutex_;  // guards the session, the adapter and the counters
    std::unique_ptr<RecognizerSession> session_;
    std::optional<detail::SampleAdapter> adapter_;
    bool failed_ = false;
    bool finished_ = false;
    std::int64_t samplesAnalysed_ = 0;
    std::int32_t sampleRate_ = 16000;
    std::atomic<bool> cancelled_ = false;
    std::jthread worker_;
};

}  // namespace platform::speech

#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <thread>

#include "core/audio/TranscribedSegment.h"
#include "platform/avfoundation/AVAudioConverter.h"
#include "platform/avfoundation/AVAudioPCMBuffer.h"
#include "platform/avfoundation/CMSampleBuffer.h"
#include "platform/foundation/SerialQueue.h"
#include "platform/speech/AnalyzerInputStream.h"
#include "platform/speech/Locale.h"
#include "platform/speech/RecognizerBackend.h"
#include "platform/speech/SpeechAnalyzer.h"

namespace mirelo {

// Transcribes one track of a recording while it is recorded. The owner starts it once,
// feeds it the track's buffers as they are captured (any PCM format, any thread; feeding only
// queues work and never blocks) and finishes it when the recording stops. Buffers are
// converted to the recognizer's format on the transcriber's serial queue
// ("org.mirelo.livetranscribe") and streamed into the analyzer; every finished stretch of
// speech goes to `onSegment`, and, only when `onPartial` is given, the words still being
// revised go to it. Times are seconds on the timeline of the audio fed to this transcriber
// (0 s is the first sample fed); texts are trimmed and never empty.
//
// Threads: the callbacks run on the collector thread (neither the queue nor the caller's);
// start() and finish() run on the caller's thread, which must not be the queue. Nothing here
// throws to the owner.
class LiveTrackTranscriber {
public:
    using SegmentCallback = std::function<void(const TranscribedSegment&)>;
    using PartialCallback = std::function<void(const std::string&)>;
    using LogSink = std::function<void(std::string_view)>;
    using CurrentLocale = std::function<platform::speech::Locale()>;

    // What the transcriber runs on: by default pocketsphinx, the process's locale and the app log.
    struct Services {
        std::shared_ptr<platform::speech::RecognizerBackend> backend;
        CurrentLocale currentLocale;
        LogSink log;

        static Services standard();
    };

    // An absent (empty) `onPartial` asks the recognizer for no volatile results at all.
    LiveTrackTranscriber(SegmentCallback onSegment, PartialCallback onPartial = {},
                         Services services = Services::standard());
    ~LiveTrackTranscriber();
    LiveTrackTranscriber(const LiveTrackTranscriber&) = delete;
    LiveTrackTranscriber& operator=(const LiveTrackTranscriber&) = delete;

    // True when the analyzer runs and buffers may be fed; false when live transcription is
    // not possible (no locale or no audio format: silently; a thrown error is logged as
    // "live: could not start (<error>) — recording continues without live transcript").
    // Called once, before feeding.
    bool start();
    // Queues the buffer for conversion and returns at once. Dropped when not started or
    // already finished, or when it cannot be converted.
    void feed(platform::avfoundation::AVAudioPCMBuffer buffer);
    // Ends the input, lets the recognizer finish and returns once every final result has
    // been delivered; buffers fed afterwards are dropped. Returns at once after a failed start.
    void finish();

    // The room the converted copy of a buffer gets: the rate ratio times its frames, cut to
    // whole frames, plus 64 frames (1,429 for 4,096 frames from 48 kHz to 16 kHz).
    static platform::avfoundation::AVAudioFrameCount outputCapacity(double analyzerSampleRate, double bufferSampleRate,
                                                                   platform::avfoundation::AVAudioFrameCount frames);

private:
    // What the queue reads and writes while converting; held weakly by queued work so a
    // transcriber that has gone away leaves its queued buffers undone.
    struct FeedState {
        std::optional<platform::speech::AnalyzerInputStream::Continuation> continuation;
        std::optional<platform::avfoundation::AVAudioFormat> analyzerFormat;
        std::optional<platform::avfoundation::AVAudioConverter> converter;
    };

    static void convert(FeedState& state, const platform::avfoundation::AVAudioPCMBuffer& buffer);
    void teardown();

    SegmentCallback onSegment_;
    PartialCallback onPartial_;
    Services services_;
    std::shared_ptr<FeedState> state_;
    std::unique_ptr<platform::speech::SpeechAnalyzer> analyzer_;
    std::jthread collector_;
    platform::foundation::SerialQueue queue_;  // last, so it is stopped before the rest goes
};

// A capture's sample buffer as a PCM buffer in the sample buffer's own format, for feed().
// Nothing when it has no audio format description, no samples, or data that cannot be copied.
std::optional<platform::avfoundation::AVAudioPCMBuffer> pcmBuffer(const platform::avfoundation::CMSampleBuffer& from);

}  // namespace mirelo

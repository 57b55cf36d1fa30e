/*
 * Streams audio buffers into a speech analyzer and reports its results through callbacks as they
 * come. Buffers are converted to the analyzer's format on a serial queue and put into an input
 * stream, while a collector thread reads the results and makes the callbacks. Starting wires these
 * parts together; finishing ends the stream, waits for the last results and then releases
 * everything. The conversion state sits behind a shared pointer, so work still queued can tell
 * that its transcriber has gone.
 */
#include "engine/stages/LiveTrackTranscriber.h"

#include <cmath>

#include "engine/support/Log.h"
#include "platform/foundation/CancellationError.h"
#include "platform/foundation/Text.h"
#include "platform/speech/AssetInventory.h"
#include "platform/speech/PocketSphinxBackend.h"
#include "platform/speech/SpeechTranscriber.h"

namespace mirelo {

using platform::avfoundation::AVAudioConverter;
using platform::avfoundation::AVAudioConverterInputStatus;
using platform::avfoundation::AVAudioConverterOutputStatus;
using platform::avfoundation::AVAudioFormat;
using platform::avfoundation::AVAudioFrameCount;
using platform::avfoundation::AVAudioPCMBuffer;
using platform::avfoundation::AVFoundationError;
using platform::foundation::Text;
using platform::speech::AnalyzerInput;
using platform::speech::AnalyzerInputStream;
using platform::speech::Locale;
using platform::speech::SpeechAnalyzer;
using platform::speech::SpeechTranscriber;

LiveTrackTranscriber::Services LiveTrackTranscriber::Services::standard() {
    return {platform::speech::PocketSphinxBackend::standard(), [] { return Locale::current(); },
            [](std::string_view line) { Log::write(line); }};
}

LiveTrackTranscriber::LiveTrackTranscriber(SegmentCallback onSegment, PartialCallback onPartial, Services services)
    : onSegment_(std::move(onSegment)),
      onPartial_(std::move(onPartial)),
      services_(std::move(services)),
      state_(std::make_shared<FeedState>()),
      queue_("org.mirelo.livetranscribe") {}

LiveTrackTranscriber::~LiveTrackTranscriber() {
    // Queued buffers of a transcriber that goes away are not converted.
    state_.reset();
    analyzer_.reset();  // cancels the analysis, which ends the results
    // The collector leaves its loop when the results end, so the analyzer has to go first; joining
    // before that could wait for good.
    if (collector_.joinable()) collector_.join();
}

AVAudioFrameCount LiveTrackTranscriber::outputCapacity(double analyzerSampleRate, double bufferSampleRate,
                                                       AVAudioFrameCount frames) {
    // Going from 48 kHz to 16 kHz, 4,800 frames give 1,600 and so a capacity of 1,664. The spare
    // 64 cover the fraction cut off by trunc and frames the converter carried over from earlier
    // buffers.
    const double scaled = analyzerSampleRate / bufferSampleRate * static_cast<double>(frames);
    return static_cast<AVAudioFrameCount>(std::trunc(scaled)) + 64;
}

// Buffers fed before the stream is set up on the queue are dropped by convert, which finds no
// continuation. A false return leaves no analysis running.
bool LiveTrackTranscriber::start() {
    const auto& backend = services_.backend;
    const std::optional<Locale> locale = SpeechTranscriber::localeFor(*backend, services_.currentLocale());
    if (!locale) return false;
    SpeechTranscriber::ReportingOptions reporting;
    // Provisional results are asked for only when there is a callback to take them.
    if (onPartial_) reporting.insert(SpeechTranscriber::ReportingOption::volatileResults);
    auto module = std::make_shared<SpeechTranscriber>(backend, *locale, reporting);

    const auto couldNotStart = [&](const std::exception& error) {
        services_.log(std::string("live: could not start (") + error.what() +
                      ") — recording continues without live transcript");
        teardown();
        return false;
    };
    try {
        if (auto request = platform::speech::AssetInventory::assetInstallationRequest(*module))
            request->downloadAndInstall();
    } catch (const std::exception& error) {
        return couldNotStart(error);
    }

    const auto format = SpeechAnalyzer::bestAvailableAudioFormat(*module);
    // No teardown is needed here, since the stream, the analyzer and the collector do not exist
    // yet.
    if (!format) return false;
    auto [stream, continuation] = AnalyzerInputStream::make();
    // Set on the queue because convert reads them there; a buffer being fed meanwhile sees both
    // the format and the continuation or neither.
    queue_.sync([&, continuation = continuation] {
        state_->analyzerFormat = *format;
        state_->continuation = continuation;
    });
    analyzer_ = std::make_unique<SpeechAnalyzer>(module);

    // Started before the analyzer, so a reader is in place for the first result. The callbacks and
    // the log are copied in rather than reached through this, and they run on this thread, not on
    // the one that feeds.
    collector_ = std::jthread([results = module->results(), onSegment = onSegment_, onPartial = onPartial_,
                               log = services_.log](std::stop_token stop) {
        try {
            while (auto result = results.next(stop)) {
                std::string text = Text::trimmed(result->text);
                if (text.empty()) continue;
                if (result->isFinal) {
                    onSegment(TranscribedSegment{result->range.start.seconds(), result->range.end().seconds(),
                                                 std::move(text)});
                } else if (onPartial) {
                    onPartial(text);
                }
            }
        } catch (const platform::foundation::CancellationError&) {
            // Torn down: nothing more is reported.
        } catch (const std::exception& error) {
            log(std::string("live: result stream ended (") + error.what() + ")");
        }
    });

    try {
        analyzer_->start(std::move(stream));
    } catch (const std::exception& error) {
        // The collector is already running by now; teardown drops the analyzer, which ends the
        // results, and then joins it.
        return couldNotStart(error);
    }
    return true;
}

void LiveTrackTranscriber::feed(AVAudioPCMBuffer buffer) {
    // Only a weak pointer travels with the buffer, so once the destructor has reset state_,
    // buffers still queued are skipped. A strong one would keep the state alive and convert them
    // all.
    std::weak_ptr<FeedState> weak = state_;
    queue_.async([weak, buffer = std::move(buffer)] {
        if (auto state = weak.lock()) convert(*state, buffer);
    });
}

void LiveTrackTranscriber::convert(FeedState& state, const AVAudioPCMBuffer& buffer) {
    // Both are empty before start has set them and after teardown, so buffers fed at those times
    // are dropped.
    if (!state.continuation || !state.analyzerFormat) return;
    // The converter is made for the first buffer and again when the incoming format changes, say
    // from 48 kHz to 44.1 kHz. Otherwise it is kept, because its carry-over joins one buffer to
    // the next.
    if (!state.converter || state.converter->inputFormat() != buffer.format()) {
        state.converter = AVAudioConverter::make(buffer.format(), *state.analyzerFormat);
        if (!state.converter) return;
    }
    const AVAudioFrameCount capacity =
        outputCapacity(state.analyzerFormat->sampleRate(), buffer.format().sampleRate(), buffer.frameLength());
    auto output = AVAudioPCMBuffer::make(*state.analyzerFormat, capacity);
    if (!output) return;
    // Each fed buffer enters the converter once; the converter keeps its own carry-over.
    bool handedOver = false;
    std::optional<AVFoundationError> error;
    const auto status = state.converter->convert(
        *output, error, [&](platform::avfoundation::AVAudioPacketCount, AVAudioConverterInputStatus& inputStatus) {
            if (handedOver) {
                // noDataNow, unlike an end of stream, tells the converter that more may follow, so
                // it holds its carry-over for the next call instead of flushing it.
                inputStatus = AVAudioConverterInputStatus::noDataNow;
                return static_cast<const AVAudioPCMBuffer*>(nullptr);
            }
            handedOver = true;
            inputStatus = AVAudioConverterInputStatus::haveData;
            return &buffer;
        });
    if (status == AVAudioConverterOutputStatus::error || error) return;
    // A very short buffer may produce no frames yet; an empty one is not worth passing on.
    if (output->frameLength() > 0) state.continuation->yield(AnalyzerInput(std::move(*output)));
}

// Must not be called from onSegment or onPartial: they run on the collector thread, which would
// then be joining itself. Without a running analysis each step finds nothing to do, so a call
// after a failed start or a second call is harmless.
void LiveTrackTranscriber::finish() {
    // Buffers queued before this call still go into the stream; the stream then ends.
    queue_.sync([this] {
        if (state_->continuation) state_->continuation->finish();
    });
    if (analyzer_) {
        try {
            analyzer_->finalizeAndFinishThroughEndOfInput();
        } catch (...) {
            // Finishing is best effort; the collector still ends with the results.
        }
    }
    // Joining before teardown lets the last results be reported; teardown drops the analyzer and
    // would cancel what is still outstanding.
    if (collector_.joinable()) collector_.join();
    teardown();
}

// Serves both finish and a failed start, so the analyzer or the collector may be absent. The
// analyzer is dropped before the join for the same reason as in the destructor.
void LiveTrackTranscriber::teardown() {
    // Cleared on the queue, so no conversion is half-way through when the stream goes.
    queue_.sync([this] {
        state_->continuation.reset();
        state_->analyzerFormat.reset();
        state_->converter.reset();
    });
    analyzer_.reset();
    if (collector_.joinable()) collector_.join();
    collector_ = std::jthread();
}

// Copies a captured sample buffer into a PCM buffer of the same format. A missing description, an
// unusable format, an empty buffer or a failed copy gives nothing, so a caller can simply skip
// that buffer.
std::optional<AVAudioPCMBuffer> pcmBuffer(const platform::avfoundation::CMSampleBuffer& from) {
    const auto* description = from.formatDescription();
    if (!description) return std::nullopt;
    const auto* stream = description->streamBasicDescription();
    if (!stream) return std::nullopt;
    const auto format = AVAudioFormat::make(*stream);
    if (!format) return std::nullopt;
    const auto samples = from.numSamples();
    if (samples <= 0) return std::nullopt;
    auto buffer = AVAudioPCMBuffer::make(*format, static_cast<AVAudioFrameCount>(samples));
    if (!buffer) return std::nullopt;
    // A new PCM buffer has capacity but a length of 0, so the length is set before the copy that
    // fills those frames.
    buffer->setFrameLength(static_cast<AVAudioFrameCount>(samples));
    if (from.copyPCMData(0, samples, *buffer) != 0) return std::nullopt;
    return buffer;
}

}  // namespace mirelo

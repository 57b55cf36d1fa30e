/*
 * Runs one recognition across three threads: the caller feeds the file to the analyzer, a
 * collector drains the results into a promise, and a watchdog stops the collector when the last
 * results take too long. The caller waits on the matching future, so results, recognizer errors
 * and stops all arrive in one place. The collector can be stopped by the caller's token, the
 * empty-file exit or the watchdog, and the caller's token is checked afterwards to tell a
 * cancellation from a timeout. transcribe() only joins the texts of the segments this produces.
 */
#include "engine/stages/SpeechTranscriberEngine.h"

#include <cmath>
#include <future>
#include <thread>

#include "platform/avfoundation/AVAudioFile.h"
#include "platform/foundation/CancellationError.h"
#include "platform/foundation/ContinuousClock.h"
#include "platform/foundation/Text.h"
#include "platform/foundation/Url.h"
#include "platform/speech/AssetInventory.h"
#include "platform/speech/PocketSphinxBackend.h"
#include "platform/speech/SpeechAnalyzer.h"
#include "platform/speech/SpeechTranscriber.h"

namespace mirelo {

using platform::foundation::CancellationError;
using platform::foundation::Text;
using platform::speech::Locale;
using platform::speech::SpeechTranscriber;

SpeechTranscriberEngine::EngineError SpeechTranscriberEngine::EngineError::resultsNeverFinished(double seconds) {
    // Only the message is cut to whole seconds: for 725.9 it says 725s, while seconds() still
    // returns 725.9.
    const auto whole = static_cast<long long>(seconds);
    return EngineError(Code::resultsNeverFinished,
                       "Transcription results did not finish within " + std::to_string(whole) + "s.", seconds);
}

SpeechTranscriberEngine::EngineError SpeechTranscriberEngine::EngineError::noSupportedLocale() {
    return EngineError(Code::noSupportedLocale, "No on-device transcription locale is available.");
}

SpeechTranscriberEngine::EngineError SpeechTranscriberEngine::EngineError::assetsUnavailable() {
    return EngineError(Code::assetsUnavailable, "Transcription models could not be installed.");
}

SpeechTranscriberEngine::SpeechTranscriberEngine()
    : SpeechTranscriberEngine(platform::speech::PocketSphinxBackend::standard()) {}

SpeechTranscriberEngine::SpeechTranscriberEngine(std::shared_ptr<platform::speech::RecognizerBackend> backend)
    : SpeechTranscriberEngine(
          std::move(backend), [] { return Locale::current(); },
          [](std::chrono::duration<double> duration, std::stop_token stop) {
              return platform::foundation::ContinuousClock::sleepFor(duration, std::move(stop));
          }) {}

SpeechTranscriberEngine::SpeechTranscriberEngine(std::shared_ptr<platform::speech::RecognizerBackend> backend,
                                                 CurrentLocale currentLocale, Sleep sleep)
    : backend_(std::move(backend)), currentLocale_(std::move(currentLocale)), sleep_(std::move(sleep)) {}

double SpeechTranscriberEngine::watchdogSeconds(double frames, double sampleRate) {
    const double seconds = 4 * (frames / sampleRate);
    // 0 frames at rate 0 give NaN. std::max would return that NaN, since every comparison with it
    // is false, so it has to be caught first.
    if (std::isnan(seconds)) return 600;
    // A 60 s file gives 240 and is raised to 600; a 600 s file gives 2400 and keeps it.
    return std::max(seconds, 600.0);
}

std::vector<TranscribedSegment> SpeechTranscriberEngine::transcribeSegments(const std::filesystem::path& audioURL,
                                                                            const std::string& /*model*/,
                                                                            std::stop_token stop) const {
    // 1-2. The user's locale when the recognizer has it, else its first.
    const std::optional<Locale> locale = SpeechTranscriber::localeFor(*backend_, currentLocale_());
    if (!locale) throw EngineError::noSupportedLocale();
    auto transcriber = std::make_shared<SpeechTranscriber>(backend_, *locale);

    // 3. Models.
    if (auto request = platform::speech::AssetInventory::assetInstallationRequest(*transcriber))
        request->downloadAndInstall();

    // 4. The analyzer, declared before the collector so the collector thread is joined first.
    platform::speech::SpeechAnalyzer analyzer(transcriber);

    // 5. The collector reads the results while the analysis runs.
    std::promise<std::vector<TranscribedSegment>> collected;
    // The promise and future are declared before the collector, so they are destroyed after it has
    // been joined; the thread holds a reference to the promise.
    std::future<std::vector<TranscribedSegment>> outcome = collected.get_future();
    std::jthread collector([results = transcriber->results(), &collected](std::stop_token collectorStop) {
        try {
            std::vector<TranscribedSegment> segments;
            while (auto result = results.next(collectorStop)) {
                std::string text = Text::trimmed(result->text);
                // Dropping blank results here is what lets transcribe() put exactly one space
                // between texts.
                if (text.empty()) continue;
                segments.push_back({result->range.start.seconds(), result->range.end().seconds(), std::move(text)});
            }
            collected.set_value(std::move(segments));
        } catch (...) {
            // An exception leaving a thread's function would end the process. Stored in the
            // promise, it is rethrown by outcome.get() on the caller's thread.
            collected.set_exception(std::current_exception());
        }
    });
    // The caller's stop ends the analysis early and the collector at once.
    std::stop_callback onStop(stop, [&] {
        // This runs on the thread that requests the stop, or right here if the stop was requested
        // before. The callback is declared after the analyzer and the collector, so it is
        // unregistered before either is destroyed.
        collector.request_stop();
        analyzer.cancelAndFinishNow();
    });

    // 6-7. The file; an empty one cancels both and gives no segments.
    auto file = platform::avfoundation::AVAudioFile::forReading(platform::foundation::Url::fileURL(audioURL));
    if (file.length() <= 0) {
        // The future is not read on this path; the stop keeps the collector's join at return from
        // waiting for further results.
        collector.request_stop();
        analyzer.cancelAndFinishNow();
        return {};
    }

    // 8. The whole file.
    if (auto last = analyzer.analyzeSequence(file)) {
        // Finalizing needs the value analyzeSequence returned; without one the analysis is
        // cancelled instead.
        analyzer.finalizeAndFinish(*last);
    } else {
        analyzer.cancelAndFinishNow();
    }

    // 9. The watchdog bounds the wait for the last results.
    const double timeout =
        watchdogSeconds(static_cast<double>(file.length()), file.fileFormat().sampleRate());
    std::jthread watchdog([this, timeout, &collector](std::stop_token watchdogStop) {
        // True means the full time passed. A watchdog whose own sleep was stopped leaves the
        // collector alone, which is why the exits below request its stop before it is joined.
        if (sleep_(std::chrono::duration<double>(timeout), watchdogStop)) collector.request_stop();
    });

    // 10. The collector's outcome.
    try {
        // Blocks until the collector has stored its segments or its exception.
        auto segments = outcome.get();
        watchdog.request_stop();
        // A stop may have ended the results early: what was collected is not the whole file.
        if (stop.stop_requested()) throw CancellationError();
        return segments;
    } catch (const CancellationError&) {
        watchdog.request_stop();
        // The cancellation thrown in the try block above also lands here. With the caller's token
        // set it passes on unchanged; otherwise the stop did not come from the caller and is
        // reported as a timeout.
        if (stop.stop_requested()) throw;
        throw EngineError::resultsNeverFinished(timeout);
    } catch (...) {
        watchdog.request_stop();
        throw;
    }
}

std::string SpeechTranscriberEngine::transcribe(const std::filesystem::path& audioURL, const std::string& model,
                                                std::stop_token stop) const {
    std::string joined;
    for (const auto& segment : transcribeSegments(audioURL, model, std::move(stop))) {
        if (!joined.empty()) joined += ' ';
        joined += segment.text;
    }
    joined = Text::trimmed(joined);
    // TranscribeStage::noSpeech holds the same text and is compared with it exactly, so the two
    // must change together.
    return joined.empty() ? "[no speech detected]" : joined;
}

}  // namespace mirelo

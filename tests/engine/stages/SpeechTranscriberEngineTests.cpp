/*
 * Drives the transcription engine with a scripted recogniser and a replaceable sleep, so that
 * neither a real speech model nor a real ten-minute wait is needed. A session starts only after
 * the locale, the model assets and the audio file have passed their checks; the wait for its
 * results is then bounded by a watchdog. Tests end that path at different stages, and the
 * backend's counters show how far a call got. With the default sleep the watchdog cannot fire, so
 * a call ends through its results, an error or the caller's stop.
 */
#include "engine/stages/SpeechTranscriberEngine.h"

#include <gtest/gtest.h>

#include <condition_variable>
#include <mutex>
#include <thread>

#include "platform/avfoundation/AVFoundationError.h"
#include "platform/foundation/CancellationError.h"
#include "platform/speech/SpeechError.h"
#include "support/AudioTools.h"
#include "support/DeclaredRateWav.h"
#include "support/ImplausibleRateFiles.h"
#include "support/ScriptedRecognizer.h"
#include "support/TempDir.h"

using namespace mirelo;
using platform::speech::Locale;
using platform::speech::SpeechError;
using mirelo::testing::ScriptedRecognizer;
using mirelo::testing::TempDir;
using mirelo::testing::DeclaredRateWav;
using mirelo::testing::ImplausibleRateFiles;
namespace AudioTools = mirelo::testing::AudioTools;
using EngineError = SpeechTranscriberEngine::EngineError;

namespace {

// Records the watchdog's waits; the wait "passes" at once, as if the time had gone by.
struct RecordingSleep {
    // Held by shared pointers because the sleep function is handed over to the engine: its
    // captured copies write to the same list that the test reads afterwards.
    std::shared_ptr<std::mutex> mutex = std::make_shared<std::mutex>();
    std::shared_ptr<std::vector<double>> waits = std::make_shared<std::vector<double>>();

    SpeechTranscriberEngine::Sleep function() const {
        return [mutex = mutex, waits = waits](std::chrono::duration<double> duration, std::stop_token) {
            std::lock_guard lock(*mutex);
            waits->push_back(duration.count());
            // True means that the full time went by, which makes the watchdog give up on the
            // results; `never` returns false because its wait was stopped.
            return true;
        };
    }
};

// A sleep that waits until it is stopped: the watchdog never fires.
bool never(std::chrono::duration<double>, std::stop_token stop) {
    std::mutex mutex;
    std::condition_variable_any cv;
    std::unique_lock lock(mutex);
    // The predicate is never true, so a spurious wakeup goes back to waiting and only a stop
    // request ends the wait. Waiting with a stop token needs condition_variable_any; the plain
    // condition_variable has no such overload.
    cv.wait(lock, stop, [] { return false; });
    return false;
}

SpeechTranscriberEngine engine(std::shared_ptr<ScriptedRecognizer> backend, std::string locale = "en_US",
                               SpeechTranscriberEngine::Sleep sleep = never) {
    // The locale is captured by value because the engine calls this function after the helper has
    // returned.
    return SpeechTranscriberEngine(std::move(backend), [locale] { return Locale(locale); }, std::move(sleep));
}

class SpeechTranscriberEngineTest : public ::testing::Test {
protected:
    // The file name carries the duration but not the rate, so a second request for the same length
    // reuses the first file whatever rate it asks for. Keep to one rate per duration within a
    // test; the folder is new for each test.
    std::filesystem::path audio(double seconds, int rate = 16000) {
        const auto path = dir / ("audio-" + std::to_string(seconds) + ".wav");
        if (!std::filesystem::exists(path)) AudioTools::synth(path, rate, 1, seconds, "sine 300 vol 0.2");
        return path;
    }

    TempDir dir;
};

struct LocaleCase {
    const char* current;
    std::vector<Locale> supported;
    std::optional<Locale> used;  // none: no locale at all
};

class EngineLocale : public SpeechTranscriberEngineTest, public ::testing::WithParamInterface<LocaleCase> {};

TEST_P(EngineLocale, UsesTheUsersLocaleElseTheFirstSupported) {
    auto backend = ScriptedRecognizer::make({.locales = GetParam().supported});
    const auto transcriber = engine(backend, GetParam().current);
    // Without a usable locale the call has to fail before a session is made, which the counter
    // confirms.
    if (!GetParam().used) {
        try {
            transcriber.transcribeSegments(audio(1), "", {});
            FAIL() << "transcribed";
        } catch (const EngineError& error) {
            EXPECT_EQ(error.code(), EngineError::Code::noSupportedLocale);
            EXPECT_STREQ(error.what(), "No on-device transcription locale is available.");
        }
        EXPECT_EQ(backend->sessionsMade(), 0);
        return;
    }
    // The script holds no results, so an empty list is the success case here; the choice itself is
    // read from the session's locale.
    EXPECT_TRUE(transcriber.transcribeSegments(audio(1), "", {}).empty());
    EXPECT_EQ(backend->sessionLocale(), GetParam().used);
}

// The user's locale wins even when it is second in the list, an unsupported one falls back to the
// first entry, and an empty list leaves nothing to use.
INSTANTIATE_TEST_SUITE_P(Locales, EngineLocale,
                         ::testing::Values(LocaleCase{"en_US", {Locale("fr_FR"), Locale("en_US")}, Locale("en_US")},
                                           LocaleCase{"de_DE", {Locale("fr_FR"), Locale("en_US")}, Locale("fr_FR")},
                                           LocaleCase{"en_US", {}, std::nullopt}));

TEST_F(SpeechTranscriberEngineTest, AMissingModelStopsBeforeAnyAnalysis) {
    auto backend = ScriptedRecognizer::make({.assetsInstalled = false, .installSucceeds = false});
    try {
        engine(backend).transcribeSegments(audio(1), "", {});
        FAIL() << "transcribed";
    } catch (const SpeechError& error) {
        EXPECT_STREQ(error.what(), "Transcription models could not be installed.");
    }
    // Exactly one attempt: a failed installation is not repeated within the call.
    EXPECT_EQ(backend->installCalls(), 1);
    EXPECT_EQ(backend->sessionsMade(), 0);
}

TEST_F(SpeechTranscriberEngineTest, TheEngineErrorsReadAsShown) {
    // The fraction is cut off and not rounded, so 604.9 reads as 604s.
    EXPECT_STREQ(EngineError::resultsNeverFinished(604.9).what(), "Transcription results did not finish within 604s.");
    EXPECT_STREQ(EngineError::noSupportedLocale().what(), "No on-device transcription locale is available.");
    EXPECT_STREQ(EngineError::assetsUnavailable().what(), "Transcription models could not be installed.");
}

struct WatchdogCase {
    double seconds;
    double timeout;
    const char* message;
};

class EngineWatchdog : public SpeechTranscriberEngineTest, public ::testing::WithParamInterface<WatchdogCase> {};

TEST_P(EngineWatchdog, BoundsTheWaitForResultsThatNeverEnd) {
    auto backend = ScriptedRecognizer::make({.neverEnds = true});
    RecordingSleep sleep;
    // 8 kHz keeps the ten-minute file small; the watchdog counts the file's own frames and rate.
    const auto file = audio(GetParam().seconds, 8000);
    try {
        engine(backend, "en_US", sleep.function()).transcribeSegments(file, "", {});
        FAIL() << "results ended";
    } catch (const EngineError& error) {
        EXPECT_EQ(error.code(), EngineError::Code::resultsNeverFinished);
        EXPECT_DOUBLE_EQ(error.seconds(), GetParam().timeout);
        EXPECT_STREQ(error.what(), GetParam().message);
    }
    // One wait only, and its length must equal the limit that the error reports.
    ASSERT_EQ(sleep.waits->size(), 1u);
    EXPECT_DOUBLE_EQ(sleep.waits->front(), GetParam().timeout);
    EXPECT_EQ(backend->finishCalls(), 1);  // the watchdog runs only after the analysis
}

// The limit is four times the audio's length but at least 600 s. At 150 s both rules give 600; at
// 151 s the length takes over with 4 * 151 = 604, and 600 s of audio gives 2400.
INSTANTIATE_TEST_SUITE_P(
    Durations, EngineWatchdog,
    ::testing::Values(WatchdogCase{60, 600, "Transcription results did not finish within 600s."},
                      WatchdogCase{150, 600, "Transcription results did not finish within 600s."},
                      WatchdogCase{151, 604, "Transcription results did not finish within 604s."},
                      WatchdogCase{600, 2400, "Transcription results did not finish within 2400s."}));

TEST(SpeechTranscriberEngineWatchdog, ANonNumberDurationGetsTenMinutes) {
    // Zero frames at a rate of zero is 0/0, which is not a number, and the 600 s minimum must
    // still come out.
    EXPECT_EQ(SpeechTranscriberEngine::watchdogSeconds(0, 0), 600);
    EXPECT_EQ(SpeechTranscriberEngine::watchdogSeconds(16000 * 151.0, 16000), 604);
}

TEST_F(SpeechTranscriberEngineTest, ResultsThatEndInTimeStopTheWatchdog) {
    auto backend = ScriptedRecognizer::make({.atFinish = {ScriptedRecognizer::finalResult(0.2, 0.8, "done")}});
    const auto segments = engine(backend).transcribeSegments(audio(1), "", {});  // `never` would hang otherwise
    EXPECT_EQ(segments, (std::vector<TranscribedSegment>{{0.2, 0.8, "done"}}));
}

TEST_F(SpeechTranscriberEngineTest, SegmentsAreTrimmedAndEmptyOnesDropped) {
    auto backend = ScriptedRecognizer::make({.steps = {{0.1, ScriptedRecognizer::finalResult(0, 0.5, "   ")},
                                                       {0.2, ScriptedRecognizer::finalResult(0.5, 1, " \n\t")},
                                                       {0.3, ScriptedRecognizer::finalResult(1, 1.5, "  good  morning \n")}},
                                             .atFinish = {ScriptedRecognizer::finalResult(1.5, 2, "\nall ")}});
    const auto transcriber = engine(backend);
    // Only the ends are trimmed, so the double space inside "good  morning" stays. The times
    // remain those of the recogniser, 1 to 1.5, although the text became shorter.
    EXPECT_EQ(transcriber.transcribeSegments(audio(2), "", {}),
              (std::vector<TranscribedSegment>{{1, 1.5, "good  morning"}, {1.5, 2, "all"}}));
    // The remaining segments are joined with one space; the dropped ones add no extra spaces.
    EXPECT_EQ(transcriber.transcribe(audio(2), "", {}), "good  morning all");
}

TEST_F(SpeechTranscriberEngineTest, NoSpeechReadsAsNoSpeechDetected) {
    auto backend = ScriptedRecognizer::make({.atFinish = {ScriptedRecognizer::finalResult(0, 1, "  ")}});
    // A result made only of spaces counts as no speech: the text form gives this placeholder,
    // where the segment form gives an empty list.
    EXPECT_EQ(engine(backend).transcribe(audio(1), "", {}), "[no speech detected]");
}

TEST_F(SpeechTranscriberEngineTest, TheModelNameChangesNothing) {
    auto backend = ScriptedRecognizer::make({.atFinish = {ScriptedRecognizer::finalResult(0, 1, "same")}});
    const auto transcriber = engine(backend);
    EXPECT_EQ(transcriber.transcribeSegments(audio(1), "large-v3", {}), transcriber.transcribeSegments(audio(1), "", {}));
}

TEST_F(SpeechTranscriberEngineTest, AZeroFrameFileGivesNothingAfterTheAssetStep) {
    const auto empty = dir / "empty.wav";
    // Trimming to zero length leaves a valid WAV header without frames, so this file can be
    // opened, unlike a missing one.
    AudioTools::run("sox -n -r 16000 -c 1 -b 16 " + AudioTools::quoted(empty) + " trim 0 0");
    auto backend = ScriptedRecognizer::make({.assetsInstalled = false});
    const auto transcriber = engine(backend);
    EXPECT_TRUE(transcriber.transcribeSegments(empty, "", {}).empty());
    // Read before the second call below, since the counter runs on across calls to the same
    // backend.
    EXPECT_EQ(backend->installCalls(), 1);
    EXPECT_EQ(backend->sessionsMade(), 0);
    EXPECT_EQ(transcriber.transcribe(empty, "", {}), "[no speech detected]");
}

TEST_F(SpeechTranscriberEngineTest, ErrorsOfTheFileAndOfTheResultsPassThrough) {
    auto backend = ScriptedRecognizer::make({});
    // The audio layer's own error type has to arrive, not an EngineError wrapped around it.
    EXPECT_THROW(engine(backend).transcribeSegments(dir / "missing.wav", "", {}),
                 platform::avfoundation::AVFoundationError);

    // Half a second lies inside the one-second file, so the recogniser fails partway through the
    // audio.
    auto failing = ScriptedRecognizer::make({.failAtSeconds = 0.5});
    try {
        engine(failing).transcribeSegments(audio(1), "", {});
        FAIL() << "transcribed";
    } catch (const SpeechError& error) {
        EXPECT_EQ(error.code(), SpeechError::Code::recognizerFailed);
    }
}

// A header can declare any rate; one no recording has is refused before any analysis (a few
// kilobytes at 1 Hz would otherwise be analysed as thousands of seconds).
TEST_F(SpeechTranscriberEngineTest, AudioDeclaringARateNoRecordingHasIsRefused) {
    // 999 and 768001 lie just outside the accepted span of 1000 to 768000 Hz, so together with the
    // last loop they fix both limits exactly.
    for (const std::uint32_t rate : {1u, 2u, 999u, 768001u, 4000000u}) {
        SCOPED_TRACE(rate);
        const auto file = dir / ("declared-" + std::to_string(rate) + ".wav");
        DeclaredRateWav::write(file, rate, 2000);
        // A new backend for each rate, so that the session count starts from zero.
        auto backend = ScriptedRecognizer::make({});
        try {
            engine(backend).transcribeSegments(file, "", {});
            FAIL() << "transcribed";
        } catch (const platform::avfoundation::AVFoundationError& error) {
            EXPECT_EQ(error.code(), platform::avfoundation::AVFoundationError::Code::implausibleSampleRate);
            // The message has to name the refused rate, so that a user can see what the file
            // claims.
            EXPECT_NE(std::string(error.what()).find(std::to_string(rate) + " Hz"), std::string::npos) << error.what();
        }
        EXPECT_EQ(backend->sessionsMade(), 0);
    }
    // CAF files too, at both ends.
    for (const auto& file : ImplausibleRateFiles::write(dir.path())) {
        SCOPED_TRACE(file.filename().string());
        auto backend = ScriptedRecognizer::make({});
        EXPECT_THROW(engine(backend).transcribeSegments(file, "", {}), platform::avfoundation::AVFoundationError);
        EXPECT_EQ(backend->sessionsMade(), 0);
    }
    // The ends of the span are read.
    for (const std::uint32_t rate : {1000u, 768000u}) {
        SCOPED_TRACE(rate);
        const auto file = dir / ("declared-" + std::to_string(rate) + ".wav");
        DeclaredRateWav::write(file, rate, rate / 2);
        // The script has no results, so only the absence of an error matters here.
        EXPECT_NO_THROW(engine(ScriptedRecognizer::make({})).transcribeSegments(file, "", {}));
    }
}

TEST_F(SpeechTranscriberEngineTest, TheCallersStopEndsTheWaitAsACancellation) {
    auto backend = ScriptedRecognizer::make({.neverEnds = true});
    std::stop_source stop;
    std::thread stopper([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        stop.request_stop();
    });
    // The results never end and the default sleep never fires, so the stop is the only way out. It
    // must arrive as CancellationError, which lets callers tell it from the resultsNeverFinished
    // timeout.
    EXPECT_THROW(engine(backend).transcribeSegments(audio(1), "", stop.get_token()),
                 platform::foundation::CancellationError);
    // A std::thread that is still joinable when destroyed terminates the program. EXPECT_THROW
    // catches other exceptions too and carries on after a failure, so this join is reached either
    // way.
    stopper.join();
}

}  // namespace

/*
 * Tests the path from audio to transcription results with a scripted recognizer in place of a real
 * one. Most tests share one transcriber between the test and a SpeechAnalyzer, feed audio from a
 * file or an input stream, finish or cancel the analysis, and then read the transcriber's results.
 * The backend's counters show what reached the recognizer: samples accepted, finish calls, and
 * whether volatile results were requested. Input is ended and the analyzer finished before results
 * are drained, because draining reads until the results end.
 */
#include "platform/speech/SpeechAnalyzer.h"

#include <gtest/gtest.h>

#include <cmath>

#include "platform/foundation/CancellationError.h"
#include "platform/foundation/Url.h"
#include "platform/speech/AssetInventory.h"
#include "platform/speech/SpeechError.h"
#include "support/AudioTools.h"
#include "support/ScriptedRecognizer.h"
#include "support/TempDir.h"

using namespace platform::speech;
using platform::avfoundation::AVAudioFile;
using platform::avfoundation::AVAudioFormat;
using platform::avfoundation::AVAudioPCMBuffer;
using platform::foundation::CancellationError;
using platform::foundation::Url;
using mirelo::testing::ScriptedRecognizer;
using mirelo::testing::TempDir;
namespace AudioTools = mirelo::testing::AudioTools;

namespace {

// Reads until next() gives nothing, so it needs results that have been ended. An error thrown by
// next() passes straight through and loses what was gathered so far, so the failure test calls
// next() itself.
std::vector<TranscriptionResult> drain(const TranscriptionResults& results) {
    std::vector<TranscriptionResult> out;
    while (auto result = results.next()) out.push_back(*result);
    return out;
}

AVAudioPCMBuffer floatBuffer(double rate, unsigned channels, unsigned frames) {
    auto buffer = *AVAudioPCMBuffer::make(*AVAudioFormat::standard(rate, channels), frames);
    buffer.setFrameLength(frames);
    for (unsigned c = 0; c < channels; ++c)
        for (unsigned i = 0; i < frames; ++i) buffer.floatChannelData()[c][i] = 0.25f * std::sin(0.05f * i);
    return buffer;
}

TEST(SpeechTranscriber, FindsTheEquivalentSupportedLocale) {
    auto backend = ScriptedRecognizer::make({.locales = {Locale("fr_FR"), Locale("en_US")}});
    // The encoding suffix does not stop the match, and the answer is the backend's own locale. A
    // language the backend lacks gives nullopt, not a fallback to the first one.
    EXPECT_EQ(SpeechTranscriber::supportedLocale(*backend, Locale("en_US.UTF-8")), Locale("en_US"));
    EXPECT_EQ(SpeechTranscriber::supportedLocale(*backend, Locale("de_DE")), std::nullopt);
    EXPECT_EQ(SpeechTranscriber::supportedLocales(*backend).front(), Locale("fr_FR"));
}

TEST(AssetInventory, AsksForInstallationOnlyWhenModelsAreMissing) {
    auto present = ScriptedRecognizer::make({});
    EXPECT_FALSE(AssetInventory::assetInstallationRequest(SpeechTranscriber(present, Locale("en_US"))));

    auto missing = ScriptedRecognizer::make({.assetsInstalled = false});
    auto request = AssetInventory::assetInstallationRequest(SpeechTranscriber(missing, Locale("en_US")));
    ASSERT_TRUE(request);
    request->downloadAndInstall();
    EXPECT_EQ(missing->installCalls(), 1);
    // The same backend is asked again after the install, so the empty answer shows that the
    // request depends on the present state of the models.
    EXPECT_FALSE(AssetInventory::assetInstallationRequest(SpeechTranscriber(missing, Locale("en_US"))));
}

TEST(AssetInventory, AMissingModelThatCannotBeInstalledSaysSo) {
    auto missing = ScriptedRecognizer::make({.assetsInstalled = false, .installSucceeds = false});
    auto request = AssetInventory::assetInstallationRequest(SpeechTranscriber(missing, Locale("en_US")));
    ASSERT_TRUE(request);
    try {
        request->downloadAndInstall();
        // Reached only when nothing was thrown; without it a silent success would pass the test.
        FAIL() << "installed";
    } catch (const SpeechError& error) {
        EXPECT_EQ(error.code(), SpeechError::Code::assetsUnavailable);
        EXPECT_STREQ(error.what(), "Transcription models could not be installed.");
    }
}

TEST(SpeechAnalyzer, AnalysesAWholeFileInTheRecognizersFormat) {
    TempDir dir;
    AudioTools::synth(dir / "tone.wav", 48000, 2, 1.5, "sine 440 vol 0.3");
    auto backend = ScriptedRecognizer::make(
        {.steps = {{0.5, ScriptedRecognizer::finalResult(0.1, 0.4, "one")},
                   {1.0, ScriptedRecognizer::volatileResult("tw")},
                   {1.2, ScriptedRecognizer::finalResult(0.6, 1.1, "two")}},
         .atFinish = {ScriptedRecognizer::finalResult(1.2, 1.5, "three")}});
    auto transcriber = std::make_shared<SpeechTranscriber>(backend, Locale("en_US"));
    SpeechAnalyzer analyzer(transcriber);
    auto file = AVAudioFile::forReading(Url::fileURL(dir / "tone.wav"));

    const auto last = analyzer.analyzeSequence(file);
    ASSERT_TRUE(last);
    EXPECT_NEAR(last->seconds(), 1.5, 0.01);
    // 1.5 s at the recognizer's 16000 Hz is 24000 samples, down from 72000 frames per channel in
    // the file. The slack of 160 samples is 0.01 s, the same as allowed for the time above.
    EXPECT_NEAR(static_cast<double>(backend->samplesAccepted()), 24000, 160);
    analyzer.finalizeAndFinish(*last);

    const auto results = drain(transcriber->results());
    ASSERT_EQ(results.size(), 3u);  // no volatile results were asked for
    EXPECT_EQ(results[0].text, "one");
    // "three" is scripted under atFinish, so its arrival shows that results produced while
    // finishing are delivered too.
    EXPECT_EQ(results[2].text, "three");
    EXPECT_EQ(backend->volatileRequested(), false);
}

TEST(SpeechAnalyzer, VolatileResultsComeOnlyWhenAskedFor) {
    auto backend = ScriptedRecognizer::make({.steps = {{0, ScriptedRecognizer::volatileResult("he")},
                                                       {0, ScriptedRecognizer::finalResult(0, 0.1, "hello")}}});
    auto transcriber = std::make_shared<SpeechTranscriber>(
        backend, Locale("en_US"), SpeechTranscriber::ReportingOptions{SpeechTranscriber::ReportingOption::volatileResults});
    SpeechAnalyzer analyzer(transcriber);
    auto [stream, continuation] = AnalyzerInputStream::make();
    analyzer.start(std::move(stream));
    continuation.yield(AnalyzerInput(floatBuffer(16000, 1, 1600)));
    continuation.finish();
    analyzer.finalizeAndFinishThroughEndOfInput();

    const auto results = drain(transcriber->results());
    ASSERT_EQ(results.size(), 2u);
    EXPECT_FALSE(results[0].isFinal);
    EXPECT_TRUE(results[1].isFinal);
    EXPECT_EQ(backend->volatileRequested(), true);
    // The buffer already has the recognizer's rate and one channel, so the count is exact, unlike
    // in the tests that resample.
    EXPECT_EQ(backend->samplesAccepted(), 1600);
}

TEST(SpeechAnalyzer, StreamedInputInAnotherFormatIsConvertedInOrder) {
    auto backend = ScriptedRecognizer::make({});
    auto transcriber = std::make_shared<SpeechTranscriber>(backend, Locale("en_US"));
    SpeechAnalyzer analyzer(transcriber);
    auto [stream, continuation] = AnalyzerInputStream::make();
    continuation.yield(AnalyzerInput(floatBuffer(48000, 2, 4800)));  // waits until the analyzer reads
    analyzer.start(std::move(stream));
    continuation.yield(AnalyzerInput(floatBuffer(48000, 2, 4800)));
    continuation.finish();
    continuation.yield(AnalyzerInput(floatBuffer(48000, 2, 4800)));  // after the end: ignored
    analyzer.finalizeAndFinishThroughEndOfInput();
    EXPECT_TRUE(drain(transcriber->results()).empty());
    // Two buffers of 4800 frames at 48000 Hz make 9600 frames, or 3200 samples at 16000 Hz. Losing
    // the early buffer would give about 1600 and taking the late one about 4800, both well outside
    // the slack of 200.
    EXPECT_NEAR(static_cast<double>(backend->samplesAccepted()), 3200, 200);
    EXPECT_EQ(backend->finishCalls(), 1);
}

TEST(SpeechAnalyzer, ARecognitionFailureEndsTheResultsWithTheError) {
    auto backend = ScriptedRecognizer::make(
        {.steps = {{0, ScriptedRecognizer::finalResult(0, 0.1, "before")}}, .failAtSeconds = 0.2});
    auto transcriber = std::make_shared<SpeechTranscriber>(backend, Locale("en_US"));
    SpeechAnalyzer analyzer(transcriber);
    auto [stream, continuation] = AnalyzerInputStream::make();
    analyzer.start(std::move(stream));
    // Five buffers of 0.1 s make 0.5 s of audio, enough to pass the scripted failure at 0.2 s.
    for (int i = 0; i < 5; ++i) continuation.yield(AnalyzerInput(floatBuffer(16000, 1, 1600)));
    continuation.finish();
    // The recognition failure must not come out of this call, since an exception here would fail
    // the test. It is kept for the reader of the results.
    analyzer.finalizeAndFinishThroughEndOfInput();

    // The result from before the failure is still handed out first; the error comes on the read
    // after it.
    const auto& results = transcriber->results();
    ASSERT_TRUE(results.next());
    EXPECT_THROW(results.next(), SpeechError);
}

TEST(SpeechAnalyzer, CancellingEndsTheResultsWithoutThePendingOnes) {
    auto backend = ScriptedRecognizer::make({.atFinish = {ScriptedRecognizer::finalResult(0, 1, "late")}});
    auto transcriber = std::make_shared<SpeechTranscriber>(backend, Locale("en_US"));
    {
        // The analyzer lives in an inner scope and is gone before the results are read. The
        // transcriber is shared with the test, so its results can still be drained. The
        // continuation is never finished, so the results do not end through a normal end of input.
        SpeechAnalyzer analyzer(transcriber);
        auto [stream, continuation] = AnalyzerInputStream::make();
        analyzer.start(std::move(stream));
        analyzer.cancelAndFinishNow();
    }
    EXPECT_TRUE(drain(transcriber->results()).empty());
    // "late" is scripted for the finish, so a cancel that still finished the session would show up
    // both here and in the drained results.
    EXPECT_EQ(backend->finishCalls(), 0);
}

TEST(SpeechAnalyzer, AStartThatCannotMakeASessionThrows) {
    auto backend = ScriptedRecognizer::make({.sessionFails = true});
    SpeechAnalyzer analyzer(std::make_shared<SpeechTranscriber>(backend, Locale("en_US")));
    // The failure comes from start() itself, before any input is yielded, and not through the
    // results.
    EXPECT_THROW(analyzer.start(AnalyzerInputStream::make().first), SpeechError);

    // Here the backend can make sessions, but its default locales do not include de_DE.
    SpeechAnalyzer unsupported(std::make_shared<SpeechTranscriber>(ScriptedRecognizer::make({}), Locale("de_DE")));
    EXPECT_THROW(unsupported.start(AnalyzerInputStream::make().first), SpeechError);
}

TEST(TranscriptionResults, AStoppedReaderGetsACancellation) {
    TranscriptionResults results;
    std::stop_source stop;
    // The stop is requested before the read, so next() starts with an already stopped token and no
    // result waiting.
    stop.request_stop();
    EXPECT_THROW(results.next(stop.get_token()), CancellationError);
    results.deliver({"kept", true, {}});
    // The cancellation ended only that one read: a result delivered afterwards still arrives.
    EXPECT_EQ(results.next()->text, "kept");
    results.end();
    results.deliver({"late", true, {}});
    // A delivery after end() is dropped, so the reader gets the end and not "late".
    EXPECT_FALSE(results.next());
}

TEST(SpeechAnalyzer, BestFormatIsTheRecognizers) {
    auto backend = ScriptedRecognizer::make({});
    EXPECT_EQ(SpeechAnalyzer::bestAvailableAudioFormat(SpeechTranscriber(backend, Locale("en_US"))),
              ScriptedRecognizer::standardFormat());
    // A recognizer without a format gives an empty answer, not a default format.
    auto none = ScriptedRecognizer::make({.format = std::nullopt});
    EXPECT_FALSE(SpeechAnalyzer::bestAvailableAudioFormat(SpeechTranscriber(none, Locale("en_US"))));
}

}  // namespace

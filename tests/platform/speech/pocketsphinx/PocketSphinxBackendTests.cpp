/*
 * Runs the PocketSphinx backend itself, with the installed US English model or with paths where no
 * model exists. It checks the locale and audio format on offer, the errors for a missing model,
 * and the order of results for synthesized speech sent through the transcriber and analyzer.
 */
#include "platform/speech/PocketSphinxBackend.h"

#include <gtest/gtest.h>

#include "platform/foundation/Url.h"
#include "platform/speech/SpeechAnalyzer.h"
#include "platform/speech/SpeechError.h"
#include "support/AudioTools.h"
#include "support/TempDir.h"

using namespace platform::speech;
using platform::avfoundation::AVAudioFile;
using platform::foundation::Url;
using mirelo::testing::TempDir;
namespace AudioTools = mirelo::testing::AudioTools;

namespace {


// Analyses a whole file and finishes before reading, so the loop can run until the results end.
// Without volatileResults the options stay empty and only final results are requested.
std::vector<TranscriptionResult> analyse(const std::filesystem::path& file, bool volatileResults = false) {
    SpeechTranscriber::ReportingOptions options;
    if (volatileResults) options.insert(SpeechTranscriber::ReportingOption::volatileResults);
    auto transcriber = std::make_shared<SpeechTranscriber>(PocketSphinxBackend::standard(), Locale("en_US"), options);
    SpeechAnalyzer analyzer(transcriber);
    auto audio = AVAudioFile::forReading(Url::fileURL(file));
    const auto last = analyzer.analyzeSequence(audio);
    EXPECT_TRUE(last);
    analyzer.finalizeAndFinish(*last);
    std::vector<TranscriptionResult> results;
    while (auto result = transcriber->results().next()) results.push_back(*result);
    return results;
}

TEST(PocketSphinxBackend, OffersUSEnglishWithDebiansModel) {
    const PocketSphinxBackend backend;
    ASSERT_EQ(backend.supportedLocales(), std::vector<Locale>{Locale("en_US")});
    EXPECT_TRUE(backend.assetsInstalled(Locale("en_US")));
    // Installed models are reported per locale, so having the English one does not count for
    // German.
    EXPECT_FALSE(backend.assetsInstalled(Locale("de_DE")));
    const auto format = backend.audioFormat();
    ASSERT_TRUE(format);
    EXPECT_EQ(format->sampleRate(), 16000);
    EXPECT_EQ(format->channelCount(), 1u);
    EXPECT_EQ(format->commonFormat(), platform::avfoundation::AVAudioCommonFormat::pcmFormatInt16);
}

TEST(PocketSphinxBackend, AMissingModelIsNeverDownloaded) {
    TempDir empty;
    // The paths lie in a fresh temporary directory, so none of the three exists.
    PocketSphinxBackend backend({empty / "en-us", empty / "en-us.lm.bin", empty / "cmudict-en-us.dict"});
    EXPECT_FALSE(backend.assetsInstalled(Locale("en_US")));
    try {
        backend.installAssets(Locale("en_US"));
        FAIL() << "installed";
    } catch (const SpeechError& error) {
        EXPECT_STREQ(error.what(), "Transcription models could not be installed.");
    }
    EXPECT_THROW(backend.makeSession(Locale("en_US"), false), SpeechError);
    // The failed install and session must leave nothing behind in the directory.
    EXPECT_TRUE(std::filesystem::is_empty(empty.path()));
}

TEST(PocketSphinxBackend, StreamedSpeechGivesVolatileResultsBeforeTheFinalOne) {
    TempDir dir;
    AudioTools::speak(dir / "phrase.wav", "the budget review starts at noon");
    const auto results = analyse(dir / "phrase.wav", true);
    const auto firstFinal = std::find_if(results.begin(), results.end(), [](const auto& r) { return r.isFinal; });
    // Must come before the next check: with no final result at all, firstFinal would be end() and
    // would differ from begin() whenever volatile results exist.
    ASSERT_NE(firstFinal, results.end());
    EXPECT_NE(firstFinal, results.begin()) << "no volatile result before the final one";
    for (auto it = results.begin(); it != firstFinal; ++it) EXPECT_FALSE(it->text.empty());
}

}  // namespace

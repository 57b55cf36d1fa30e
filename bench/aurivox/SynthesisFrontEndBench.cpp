// The English synthesis front end, per sentence of the shared English corpus, against ICU
// lower-casing and word splitting of the same sentences in the same run (goal: at most 30 times
// as long), and the synthesis post-processing filters on one hour of 24 kHz speech against the
// sox command line doing the same three filters on the same file (goal: at most as long).
//
//   build/bench/bench/aurivox/aurivox_bench --benchmark_filter='EnglishFrontEnd|PostProcessHour'
//
// Every measurement takes the best of three rounds. The filters run over samples already in
// memory; sox reads the file and writes its output to /dev/null.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <unicode/brkiter.h>
#include <unicode/unistr.h>

#include "aurivox/tts/shared/AudioPostProcessor.h"
#include "aurivox/tts/shared/EnglishTextNormalizer.h"
#include "support/AudioTools.h"
#include "support/TempDir.h"
#include "text-normalisation/BenchSupport.h"

using mirelo::testing::TempDir;
namespace AudioTools = mirelo::testing::AudioTools;

namespace {

constexpr int rounds = 3;

const std::vector<std::string>& corpus() {
    static const std::vector<std::string> sentences = veve::bench::english_sentences();
    return sentences;
}

// The baseline: each sentence lower-cased and cut into words by ICU's word break iterator.
std::size_t lowerCaseAndSplit(const std::vector<std::string>& sentences) {
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<icu::BreakIterator> words(icu::BreakIterator::createWordInstance(icu::Locale::getUS(), status));
    std::size_t pieces = 0;
    for (const auto& sentence : sentences) {
        icu::UnicodeString text = icu::UnicodeString::fromUTF8(sentence);
        text.toLower(icu::Locale::getUS());
        words->setText(text);
        for (int32_t end = words->next(); end != icu::BreakIterator::DONE; end = words->next()) ++pieces;
    }
    return pieces;
}

template <typename Normalise>
std::size_t normaliseAll(const std::vector<std::string>& sentences, Normalise normalise) {
    std::size_t bytes = 0;
    for (const auto& sentence : sentences) bytes += normalise(sentence).size();
    return bytes;
}

void EnglishFrontEnd_PerSentence(benchmark::State& state) {
    const auto& sentences = corpus();
    // The first library call for English unpacks its grammars; that is no part of a sentence.
    aurivox::EnglishTextNormalizer::normalizeForFrontend("1");
    double frontEnd = 0, cascade = 0, baseline = 0;
    std::size_t sink = 0;
    for (auto _ : state) {
        frontEnd = veve::bench::best_seconds(rounds, [&] {
            sink += normaliseAll(sentences, aurivox::EnglishTextNormalizer::normalizeForFrontend);
        });
        cascade = veve::bench::best_seconds(rounds, [&] {
            sink += normaliseAll(sentences, aurivox::EnglishTextNormalizer::normalize);
        });
        baseline = veve::bench::best_seconds(rounds, [&] { sink += lowerCaseAndSplit(sentences); });
    }
    benchmark::DoNotOptimize(sink);
    const double count = static_cast<double>(sentences.size());
    state.counters["sentences"] = count;
    state.counters["front_end_us_per_sentence"] = frontEnd / count * 1e6;
    state.counters["cascade_us_per_sentence"] = cascade / count * 1e6;
    state.counters["icu_us_per_sentence"] = baseline / count * 1e6;
    state.counters["front_end_over_icu"] = frontEnd / baseline;
    state.counters["cascade_over_icu"] = cascade / baseline;
}

constexpr int hourSeconds = 60 * 60;

struct HourOfSpeech {
    TempDir dir;
    std::vector<float> samples;
    HourOfSpeech() {
        AudioTools::run("sox " + AudioTools::quoted(AudioTools::speech("Front_Center.wav")) + " -r 24000 -c 1 -b 16 " +
                        AudioTools::quoted(dir / "hour.wav") + " repeat " + std::to_string(hourSeconds) + " trim 0 " +
                        std::to_string(hourSeconds));
        samples = AudioTools::decodeFirstChannel(dir / "hour.wav", 24000);
    }
};

void PostProcessHour_AgainstSox(benchmark::State& state) {
    static HourOfSpeech hour;
    std::optional<double> filtersBest, soxBest;
    for (auto _ : state) {
        for (int round = 0; round < rounds; ++round) {
            std::vector<float> samples = hour.samples;
            const auto start = std::chrono::steady_clock::now();
            aurivox::AudioPostProcessor::applyTtsPostProcessing(samples, 24000.0f, -3.0f, true);
            const double filters = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
            benchmark::DoNotOptimize(samples.data());
            const auto soxStart = std::chrono::steady_clock::now();
            AudioTools::run("sox " + AudioTools::quoted(hour.dir / "hour.wav") +
                            " -t raw -e floating-point -b 32 /dev/null highpass 80 treble -3 6000 lowpass 10000");
            const double sox = std::chrono::duration<double>(std::chrono::steady_clock::now() - soxStart).count();
            filtersBest = std::min(filtersBest.value_or(filters), filters);
            soxBest = std::min(soxBest.value_or(sox), sox);
        }
    }
    state.counters["audio_s"] = static_cast<double>(hour.samples.size()) / 24000;
    state.counters["filters_s"] = *filtersBest;
    state.counters["sox_s"] = *soxBest;
    state.counters["filters_over_sox"] = *filtersBest / *soxBest;
}

}  // namespace

BENCHMARK(EnglishFrontEnd_PerSentence)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(PostProcessHour_AgainstSox)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();

// One hour of two espeak-ng voices taking turns (10 s each: a second of silence, the speech,
// silence) through DiarizerManager::performCompleteDiarization on the diarizer's test
// models, against the bare predictions of both models that the pipeline makes, in the same
// run: per 10 s chunk one segmentation prediction and one embedding prediction for each
// local speaker with enough overlap-free frames (counted once beforehand, untimed).
//
//   build/bench/bench/aurivox/aurivox_bench --benchmark_filter=DiarizeHour
//
// Each runs three times, taking turns, and the best time counts. The second benchmark reports
// the pipeline's time over the bare predictions'.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "aurivox/diarizer/DiarizerManager.h"
#include "aurivox/diarizer/DiarizerModels.h"
#include "aurivox/shared/AudioConverter.h"
#include "platform/coreml/MLDictionaryFeatureProvider.h"
#include "platform/coreml/MLMultiArray.h"
#include "support/AudioTools.h"
#include "support/TempDir.h"

using mirelo::testing::TempDir;
namespace AudioTools = mirelo::testing::AudioTools;
using platform::coreml::MLDictionaryFeatureProvider;
using platform::coreml::MLFeatureValue;
using platform::coreml::MLMultiArray;
using platform::coreml::MLMultiArrayDataType;

namespace {

namespace fs = std::filesystem;

constexpr int hourSeconds = 60 * 60;
constexpr int rate = 16000;
// Ten seconds at 16,000 samples a second, the length of one spoken turn too, so chunk borders in
// the hour fall between turns.
constexpr int chunk = 160000;
// With the 7 classes this gives 589 × 7 = 4,123 scores per chunk, read as a flat array in which
// the classes of one frame lie side by side.
constexpr int frames = 589;
constexpr int classes = 7;
constexpr int rounds = 3;

// Holds everything both contestants share. The constructor prepares it in a fixed order (audio,
// models, then the counts, which need both), and none of that is timed.
struct HourOfTurns {
    TempDir dir;
    std::vector<float> samples;
    aurivox::DiarizerModels models;
    // Per chunk, how many embedding predictions the pipeline makes.
    std::vector<int> embeddingRuns;

    HourOfTurns() {
        std::string pair = "sox";
        const std::vector<std::pair<std::string, std::string>> turns{
            {"en+m3", "The quarterly report is finished and ready for review today"},
            {"en+f4", "I will send the new numbers to the whole team before lunch"}};
        for (size_t i = 0; i < turns.size(); ++i) {
            const fs::path spoken = dir / ("spoken" + std::to_string(i) + ".wav");
            const fs::path turn = dir / ("turn" + std::to_string(i) + ".wav");
            AudioTools::speak(spoken, turns[i].second, turns[i].first, rate);
            // The silence filter strips the start, and running it again on the reversed sound
            // strips the end. Padding with ten seconds and then cutting at ten makes the turn
            // exactly one chunk long however short the sentence is; speech beyond nine seconds
            // would be cut off.
            AudioTools::run("sox " + AudioTools::quoted(spoken) + " " + AudioTools::quoted(turn) +
                            " silence 1 0.02 0.5% reverse silence 1 0.02 0.5% reverse pad 1 10 trim 0 10");
            pair += ' ';
            pair += AudioTools::quoted(turn);
        }
        AudioTools::run(pair + " " + AudioTools::quoted(dir / "pair.wav"));
        // sox's repeat counts the extra plays, hence the minus one: 3600 / 20 - 1 = 179 repeats
        // make 180 plays of the 20 s pair, which is 3,600 s.
        AudioTools::run("sox " + AudioTools::quoted(dir / "pair.wav") + " " + AudioTools::quoted(dir / "hour.wav") +
                        " repeat " + std::to_string(hourSeconds / 20 - 1));
        samples = aurivox::AudioConverter().resampleAudioFile(platform::foundation::Url::fileURL(dir / "hour.wav"));

        const fs::path folder(AURIVOX_DIARIZER_TEST_MODELS);
        models = aurivox::DiarizerModels::load(folder / "segmentation.mlmodelc", folder / "embedding.mlmodelc");
        // Entry c of embeddingRuns belongs to the samples from c * chunk on, and
        // barePredictionsOnce relies on that pairing. 57,600,000 samples give 360 entries.
        for (size_t start = 0; start < samples.size(); start += chunk) {
            embeddingRuns.push_back(embeddingRunsOf(segmentScores(start)));
        }
    }

    // Needs start below samples.size(), since the unsigned subtraction would wrap otherwise.
    std::shared_ptr<MLMultiArray> audioInput(size_t start) const {
        auto audio = MLMultiArray::make({1, 1, chunk}, MLMultiArrayDataType::float32);
        auto* data = static_cast<float*>(audio->dataPointer());
        // A last chunk with fewer samples must end in silence: of 200,000 samples, the chunk at
        // 160,000 copies 40,000 and leaves 120,000 zeros.
        std::fill(data, data + chunk, 0.0f);
        const size_t count = std::min<size_t>(chunk, samples.size() - start);
        std::copy_n(samples.begin() + static_cast<std::ptrdiff_t>(start), count, data);
        return audio;
    }

    std::shared_ptr<MLMultiArray> segmentScores(size_t start) const {
        const auto output = models.segmentationModel->prediction(
            MLDictionaryFeatureProvider({{"audio", MLFeatureValue(audioInput(start))}}));
        return output->featureValue("segments")->multiArrayValue();
    }

    // Local speakers alone in at least 10 frames: those reach the embedding model.
    static int embeddingRunsOf(const std::shared_ptr<MLMultiArray>& scores) {
        // Maps each class to the speakers it stands for: 0 is nobody, 1 to 3 one speaker, 4 to 6 a
        // pair. A frame won by class 2 counts for speaker 1; one won by class 4 counts for nobody,
        // as two speakers overlap there.
        static const std::vector<std::vector<int>> members{{}, {0}, {1}, {2}, {0, 1}, {0, 2}, {1, 2}};
        std::vector<int> alone(3, 0);
        for (int f = 0; f < frames; ++f) {
            int best = 0;
            for (int k = 1; k < classes; ++k) {
                // The strict comparison lets the lower class win a tie.
                if (scores->value(f * classes + k) > scores->value(f * classes + best)) best = k;
            }
            if (members[best].size() == 1) ++alone[members[best][0]];
        }
        // The result is between 0 and 3: counts of 120, 9 and 10 frames give 2 runs.
        return static_cast<int>(std::count_if(alone.begin(), alone.end(), [](int n) { return n >= 10; }));
    }
};

// Built on the first call, so a run whose filter leaves this benchmark out doesn't pay for the
// speech, the models and the counting.
HourOfTurns& hour() {
    static HourOfTurns instance;
    return instance;
}

double seconds(std::chrono::steady_clock::time_point start) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

size_t segmentsFound = 0;
size_t speakersFound = 0;

// Each round gets a new manager, so speakers found in one round can't carry over into the next.
// Setting it up stays outside the timed span.
double pipelineOnce(const HourOfTurns& h) {
    aurivox::DiarizerManager manager;
    manager.initialize(h.models);
    const auto start = std::chrono::steady_clock::now();
    const auto result = manager.performCompleteDiarization(h.samples);
    const double elapsed = seconds(start);
    segmentsFound = result.segments().size();
    speakersFound = manager.speakerManager().speakerCount();
    return elapsed;
}

// Repeats the pipeline's model calls without its other work. The results are thrown away, so an
// all-ones mask serves for each speaker. The waveform and mask arrays are made before the clock
// starts and reused; building each chunk's audio input is timed.
double barePredictionsOnce(const HourOfTurns& h) {
    auto waveform = MLMultiArray::make({3, chunk}, MLMultiArrayDataType::float32);
    auto mask = MLMultiArray::make({3, frames}, MLMultiArrayDataType::float32);
    auto* maskData = static_cast<float*>(mask->dataPointer());
    std::fill(maskData, maskData + 3 * frames, 1.0f);
    const auto start = std::chrono::steady_clock::now();
    for (size_t c = 0; c < h.embeddingRuns.size(); ++c) {
        const auto audio = h.audioInput(c * chunk);
        benchmark::DoNotOptimize(
            h.models.segmentationModel->prediction(MLDictionaryFeatureProvider({{"audio", MLFeatureValue(audio)}})));
        auto* row = static_cast<float*>(waveform->dataPointer());
        // Copies the chunk into the first of the three waveform rows.
        std::copy_n(static_cast<const float*>(audio->dataPointer()), chunk, row);
        for (int k = 0; k < h.embeddingRuns[c]; ++k) {
            benchmark::DoNotOptimize(h.models.embeddingModel->prediction(MLDictionaryFeatureProvider(
                {{"waveform", MLFeatureValue(waveform)}, {"mask", MLFeatureValue(mask)}})));
        }
    }
    return seconds(start);
}

// Empty until the pipeline benchmark has run, which is how the second benchmark knows whether
// there is anything to report.
std::optional<double> pipelineBest, bareBest;

void DiarizeHour_Pipeline(benchmark::State& state) {
    HourOfTurns& h = hour();
    for (auto _ : state) {
        for (int round = 0; round < rounds; ++round) {
            const double a = pipelineOnce(h);
            const double b = barePredictionsOnce(h);
            // In the first round value_or returns the new time itself, so the minimum needs no
            // made-up starting value.
            pipelineBest = std::min(pipelineBest.value_or(a), a);
            bareBest = std::min(bareBest.value_or(b), b);
        }
    }
    int runs = 0;
    for (const int n : h.embeddingRuns) runs += n;
    state.counters["audio_s"] = static_cast<double>(h.samples.size()) / rate;
    state.counters["chunks"] = static_cast<double>(h.embeddingRuns.size());
    state.counters["embedding_runs"] = runs;
    state.counters["segments"] = static_cast<double>(segmentsFound);
    state.counters["speakers"] = static_cast<double>(speakersFound);
    state.counters["pipeline_best_s"] = *pipelineBest;
}

void DiarizeHour_BarePredictions(benchmark::State& state) {
    // The library expects a benchmark to run its state loop to the end, even when there is nothing
    // to time.
    for (auto _ : state) {
    }
    if (pipelineBest && bareBest) {
        state.counters["pipeline_s"] = *pipelineBest;
        state.counters["bare_s"] = *bareBest;
        state.counters["pipeline_over_bare"] = *pipelineBest / *bareBest;
    }
}

}  // namespace

// One iteration already holds all three rounds of both contestants, so the time shown for this
// benchmark covers them together; the comparable figures are in the counters. It must be
// registered first, because the next one reads the times it stores.
BENCHMARK(DiarizeHour_Pipeline)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();
BENCHMARK(DiarizeHour_BarePredictions)->Iterations(1);

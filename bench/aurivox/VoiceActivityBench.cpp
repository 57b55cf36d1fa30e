// One hour of espeak-ng phrases between silences through the two voice-activity detectors
// on their test models: VadManager::segmentSpeech (one Silero prediction per 4,096 samples,
// then the segmentation) and FsmnVadManager::detect (per run of 488,320 samples one front-end
// and one scorer prediction, then the window rule). Against them, in the same run, the same
// predictions issued bare: each input array made beforehand and, timed with the predictions,
// filled by one plain copy (the chunk, the run, the front end's features); none of the
// detectors' context, states, scaling, output lookup, padding or decisions.
//
//   build/bench/bench/aurivox/aurivox_bench --benchmark_filter=VoiceActivityHour
//
// Each side runs ten times, the detector and its bare predictions back to back, and the own
// share is the median over the rounds of (detector − bare) / bare; the times shown are the
// best ones. The goal: each detector's own work is at most 10 % of the bare predictions' time.
#include <benchmark/benchmark.h>
#include <malloc.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "aurivox/shared/AudioConverter.h"
#include "aurivox/vad/VadManager.h"
#include "aurivox/vad/fsmn/FsmnVadManager.h"
#include "platform/coreml/MLDictionaryFeatureProvider.h"
#include "platform/coreml/MLModel.h"
#include "platform/coreml/MLMultiArray.h"
#include "support/AudioTools.h"
#include "support/TempDir.h"

using mirelo::testing::TempDir;
namespace AudioTools = mirelo::testing::AudioTools;
using platform::coreml::MLDictionaryFeatureProvider;
using platform::coreml::MLFeatureValue;
using platform::coreml::MLModel;
using platform::coreml::MLMultiArray;
using platform::coreml::MLMultiArrayDataType;

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

constexpr int hourSeconds = 60 * 60;
constexpr int rounds = 10;
constexpr std::size_t chunk = 4096;
constexpr std::size_t context = 64;
constexpr std::size_t runSamples = 488320;

std::shared_ptr<MLModel> model(const std::string& name) {
    return MLModel::load(fs::path(AURIVOX_VAD_TEST_MODELS) / (name + ".mlmodelc"));
}

double seconds(Clock::time_point start) { return std::chrono::duration<double>(Clock::now() - start).count(); }

struct HourOfPhrases {
    TempDir dir;
    std::vector<float> samples;
    std::shared_ptr<MLModel> silero = model("silero");
    std::shared_ptr<MLModel> frontEnd = model("fsmn_frontend");
    std::shared_ptr<MLModel> scorer = model("fsmn_scorer");
    // One detector of each kind for every round, as a caller keeps one: the arrays they reuse
    // from run to run are made in the first round, as the bare side's are made beforehand.
    aurivox::VadManager sileroDetector{aurivox::VadConfig::defaultConfig(), silero};
    aurivox::FsmnVadManager fsmnDetector{aurivox::FsmnVadModels{frontEnd, scorer}};
    // The runs FsmnVadManager makes: start and length (frames of 160 samples, two overlapping).
    std::vector<std::pair<std::size_t, std::size_t>> runs;

    HourOfPhrases() {
        // Freed memory stays with the process: on a virtual machine every page mapped afresh can
        // cost more than the model's arithmetic, and both sides allocate arrays of megabytes per
        // run (the models' outputs among them), so that cost would swamp what is measured. It
        // holds for every benchmark this executable runs afterwards.
        mallopt(M_MMAP_THRESHOLD, 256 << 20);
        mallopt(M_TRIM_THRESHOLD, 1 << 30);
        const fs::path spoken = dir / "spoken.wav";
        AudioTools::speakWithPauses(spoken,
                                    {"The quarterly report is finished and ready for review today",
                                     "Please send the new numbers to the whole team before lunch",
                                     "We will meet again on Thursday afternoon"},
                                    1.5);
        const fs::path padded = dir / "padded.wav";
        AudioTools::run("sox " + AudioTools::quoted(spoken) + " " + AudioTools::quoted(padded) + " pad 1 1");
        const double once = AudioTools::probeDuration(padded);
        const int repeats = static_cast<int>(hourSeconds / once);
        AudioTools::run("sox " + AudioTools::quoted(padded) + " " + AudioTools::quoted(dir / "hour.wav") +
                        " repeat " + std::to_string(repeats - 1));
        samples = aurivox::AudioConverter().resampleAudioFile(platform::foundation::Url::fileURL(dir / "hour.wav"));
        // The test front end gives one frame per 160 samples (the last one partial).
        std::size_t gathered = 0;
        for (std::size_t start = 0; start < samples.size();) {
            const std::size_t length = std::min(runSamples, samples.size() - start);
            runs.emplace_back(start, length);
            gathered += (length + 159) / 160 - (start == 0 ? 0 : 2);
            if (start + length >= samples.size()) break;
            start = 160 * (gathered - 2);
        }
    }
};

HourOfPhrases& hour() {
    static HourOfPhrases instance;
    return instance;
}

std::size_t sileroSegments = 0;
std::size_t fsmnSegments = 0;

double segmentOnce(HourOfPhrases& h) {
    const auto start = Clock::now();
    const auto segments = h.sileroDetector.segmentSpeech(h.samples, aurivox::VadSegmentationConfig());
    const double elapsed = seconds(start);
    sileroSegments = segments.size();
    return elapsed;
}

double sileroBareOnce(const HourOfPhrases& h) {
    auto audio = MLMultiArray::make({1, static_cast<std::int64_t>(chunk + context)}, MLMultiArrayDataType::float32);
    auto hidden = MLMultiArray::make({1, 128}, MLMultiArrayDataType::float32);
    auto cell = MLMultiArray::make({1, 128}, MLMultiArrayDataType::float32);
    const MLDictionaryFeatureProvider inputs({{"audio_input", MLFeatureValue(audio)},
                                              {"hidden_state", MLFeatureValue(hidden)},
                                              {"cell_state", MLFeatureValue(cell)}});
    auto* data = static_cast<float*>(audio->dataPointer());
    const auto began = Clock::now();
    for (std::size_t start = 0; start < h.samples.size(); start += chunk) {
        const std::size_t count = std::min(chunk, h.samples.size() - start);
        std::copy_n(h.samples.begin() + static_cast<std::ptrdiff_t>(start), count, data + context);
        benchmark::DoNotOptimize(h.silero->prediction(inputs));
    }
    return seconds(began);
}

double detectOnce(HourOfPhrases& h) {
    const auto start = Clock::now();
    const auto segments = h.fsmnDetector.detect(h.samples);
    const double elapsed = seconds(start);
    fsmnSegments = segments.size();
    return elapsed;
}

double fsmnBareOnce(const HourOfPhrases& h) {
    constexpr std::array<std::int64_t, 4> buckets{512, 1024, 2048, 3072};
    // The inputs are made beforehand, one per shape, so only their filling is timed.
    std::map<std::size_t, std::shared_ptr<MLMultiArray>> waveforms;
    std::map<std::int64_t, std::shared_ptr<MLMultiArray>> padded;
    for (const auto& [start, length] : h.runs) {
        if (!waveforms.contains(length)) {
            waveforms[length] = MLMultiArray::make({1, static_cast<std::int64_t>(length)}, MLMultiArrayDataType::float32);
        }
    }
    for (const auto bucket : buckets) padded[bucket] = MLMultiArray::make({1, bucket, 400}, MLMultiArrayDataType::float32);

    const auto began = Clock::now();
    for (const auto& [start, length] : h.runs) {
        const auto& waveform = waveforms[length];
        std::transform(h.samples.begin() + static_cast<std::ptrdiff_t>(start),
                       h.samples.begin() + static_cast<std::ptrdiff_t>(start + length),
                       static_cast<float*>(waveform->dataPointer()), [](float v) { return v * 32768.0f; });
        const auto front = h.frontEnd->prediction(MLDictionaryFeatureProvider({{"waveform", MLFeatureValue(waveform)}}));
        const auto features = front->featureValue("features")->multiArrayValue();
        const std::int64_t frames = features->shape()[1];
        const std::int64_t bucket = *std::find_if(buckets.begin(), buckets.end(), [&](auto b) { return b >= frames; });
        const auto& feats = padded[bucket];
        std::copy_n(static_cast<const float*>(features->dataPointer()), frames * 400,
                    static_cast<float*>(feats->dataPointer()));
        benchmark::DoNotOptimize(h.scorer->prediction(MLDictionaryFeatureProvider({{"feats", MLFeatureValue(feats)}})));
    }
    return seconds(began);
}

// Per round, each detector's time and its bare predictions' time, measured back to back.
struct Pairs {
    std::vector<double> detector;
    std::vector<double> bare;

    double bestDetector() const { return *std::min_element(detector.begin(), detector.end()); }
    double bestBare() const { return *std::min_element(bare.begin(), bare.end()); }
    // The median over the rounds of (detector − bare) / bare: a busy machine slows both sides
    // of a round alike, so the share holds steadier than the best times' does.
    double medianOwnShare() const {
        std::vector<double> shares;
        for (std::size_t k = 0; k < detector.size(); ++k) shares.push_back((detector[k] - bare[k]) / bare[k]);
        std::sort(shares.begin(), shares.end());
        const std::size_t n = shares.size();
        return n % 2 ? shares[n / 2] : (shares[n / 2 - 1] + shares[n / 2]) / 2;
    }
};

Pairs silero, fsmn;

void VoiceActivityHour_Detectors(benchmark::State& state) {
    HourOfPhrases& h = hour();
    for (auto _ : state) {
        // Odd rounds run the bare predictions first, so neither side always inherits the
        // other's heap.
        for (int round = 0; round < rounds; ++round) {
            const bool detectorFirst = round % 2 == 0;
            for (int side = 0; side < 2; ++side) {
                if ((side == 0) == detectorFirst) {
                    silero.detector.push_back(segmentOnce(h));
                } else {
                    silero.bare.push_back(sileroBareOnce(h));
                }
            }
            for (int side = 0; side < 2; ++side) {
                if ((side == 0) == detectorFirst) {
                    fsmn.detector.push_back(detectOnce(h));
                } else {
                    fsmn.bare.push_back(fsmnBareOnce(h));
                }
            }
        }
    }
    state.counters["audio_s"] = static_cast<double>(h.samples.size()) / 16000;
    state.counters["silero_segments"] = static_cast<double>(sileroSegments);
    state.counters["fsmn_segments"] = static_cast<double>(fsmnSegments);
    state.counters["fsmn_runs"] = static_cast<double>(h.runs.size());
}

void VoiceActivityHour_OverBare(benchmark::State& state) {
    for (auto _ : state) {
    }
    if (!silero.detector.empty() && !fsmn.detector.empty()) {
        state.counters["silero_s"] = silero.bestDetector();
        state.counters["silero_bare_s"] = silero.bestBare();
        state.counters["silero_own_share"] = silero.medianOwnShare();
        state.counters["fsmn_s"] = fsmn.bestDetector();
        state.counters["fsmn_bare_s"] = fsmn.bestBare();
        state.counters["fsmn_own_share"] = fsmn.medianOwnShare();
    }
}

}  // namespace

BENCHMARK(VoiceActivityHour_Detectors)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();
BENCHMARK(VoiceActivityHour_OverBare)->Iterations(1);

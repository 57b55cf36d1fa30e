// The offline diarizer's clustering stage on synthetic recordings of 15 min, 30 min, 1 h and
// 2 h: a window every 2 s with one to three local speakers, each embedding one of four voices
// plus noise. Each stage runs on its own, with its time and its peak of live heap bytes
// (operator new, counted here): the agglomerative warm start, VBx, the one-to-one assignment
// of every embedding, the segment reconstruction, and the whole `cluster` call; scipy's
// centroid linkage runs on the same normalised vectors in the same run (its own timer).
//
//   build/bench/bench/aurivox/aurivox_heap_bench
//
// Counters: "ofLength" is the stage's time (the calling thread's processor time, best of the
// iterations) as a fraction of the recording's length, "peakMiB" the largest extra heap the
// stage held at once. "OfflineClusteringWarmStartGrowth" times the warm start alone on the
// embeddings of 1 h, 2 h and 8 h drawn the same way: "per_doubling" is the 2 h time over the
// 1 h time (goal: at most 2.3) and "eight_hours_of_length" the 8 h time as a fraction of 8 h
// (goal: under 0.001).
#include <benchmark/benchmark.h>
#include <malloc.h>
#include <time.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <memory>
#include <new>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "aurivox/diarizer/offline/OfflineDiarizerManager.h"
#include "aurivox/diarizer/offline/PLDATransform.h"
#include "aurivox/diarizer/offline/clustering/AHCClustering.h"
#include "aurivox/diarizer/offline/clustering/ConstrainedClusterAssignment.h"
#include "aurivox/diarizer/offline/clustering/VBxClustering.h"
#include "aurivox/diarizer/offline/utils/OfflineReconstruction.h"
#include "aurivox/shared/AppLogger.h"
#include "platform/coreml/MLModel.h"
#include "platform/foundation/FileIO.h"
#include "support/AudioTools.h"
#include "support/TempDir.h"

namespace {

std::atomic<std::int64_t> liveBytes{0};
std::atomic<std::int64_t> peakBytes{0};

void noteAllocation(void* pointer) {
    const auto size = static_cast<std::int64_t>(malloc_usable_size(pointer));
    const std::int64_t now = liveBytes.fetch_add(size, std::memory_order_relaxed) + size;
    std::int64_t peak = peakBytes.load(std::memory_order_relaxed);
    while (now > peak && !peakBytes.compare_exchange_weak(peak, now)) {
    }
}

}  // namespace

[[gnu::noinline]] void* operator new(std::size_t size) {
    void* pointer = std::malloc(size == 0 ? 1 : size);
    if (!pointer) throw std::bad_alloc();
    noteAllocation(pointer);
    return pointer;
}
[[gnu::noinline]] void operator delete(void* pointer) noexcept {
    if (!pointer) return;
    liveBytes.fetch_sub(static_cast<std::int64_t>(malloc_usable_size(pointer)), std::memory_order_relaxed);
    std::free(pointer);
}
void operator delete(void* pointer, std::size_t) noexcept { operator delete(pointer); }

namespace aurivox {

// Reaches the clustering stage's own steps.
struct OfflineDiarizerManagerTestAccess {
    static std::vector<std::vector<double>> centroidScores(const std::vector<std::vector<double>>& embeddings,
                                                           const std::vector<std::vector<double>>& centroids) {
        return OfflineDiarizerManager::centroidScores(embeddings, centroids);
    }
    static std::vector<std::vector<double>> computeCentroids(const std::vector<std::vector<double>>& embeddings,
                                                             const VBxOutput& output,
                                                             const std::vector<std::int64_t>& labels) {
        return OfflineDiarizerManager::computeCentroids(embeddings, output, labels);
    }
    static std::vector<std::vector<std::int64_t>> buildChunkAssignments(const SegmentationOutput& segmentation,
                                                                        const std::vector<TimedEmbedding>& embeddings,
                                                                        const std::vector<std::int64_t>& assignments,
                                                                        std::int64_t clusterCount) {
        return OfflineDiarizerManager::buildChunkAssignments(segmentation, embeddings, assignments, clusterCount);
    }
};

}  // namespace aurivox

using namespace aurivox;

namespace {

namespace fs = std::filesystem;
constexpr int frames = 589;

// This thread's processor time: unlike the wall clock it does not grow while other work on a
// shared machine holds the processor.
double threadSeconds() {
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) / 1e9;
}

// The largest extra heap held between construction and `peakMiB()`.
struct HeapPeak {
    std::int64_t start = liveBytes.load();
    HeapPeak() { peakBytes = start; }
    double peakMiB() const { return static_cast<double>(peakBytes.load() - start) / (1024.0 * 1024.0); }
};

struct Synthetic {
    double seconds = 0;
    PreparedDiarization prepared;
    std::vector<std::vector<double>> embeddings;  // widened
    std::vector<std::vector<double>> rhos;
    std::vector<std::int64_t> labels;    // the warm start, made once for the later stages
    VBxOutput vbx;                       // likewise
    std::vector<std::vector<double>> centroids;
    std::vector<std::int64_t> assignments;
    std::vector<std::vector<std::int64_t>> table;
};

std::vector<double> psi() {
    std::vector<double> values(128);
    for (std::size_t i = 0; i < values.size(); ++i) values[i] = 4.0 / (1.0 + 0.1 * static_cast<double>(i));
    return values;
}

OfflineDiarizerModels benchModels() {
    OfflineDiarizerModels models;
    models.pldaPsi = psi();
    return models;
}

// The four voices' points (256 values) and their second points (128), drawn first from the
// random sequence so every recording of the bench has the same voices.
std::pair<std::vector<std::vector<double>>, std::vector<std::vector<double>>> drawVoices(
    std::mt19937& random, std::normal_distribution<double>& normal) {
    std::vector<std::vector<double>> voices(4, std::vector<double>(256)), voiceRhos(4, std::vector<double>(128));
    for (auto& voice : voices)
        for (double& value : voice) value = normal(random);
    for (auto& voice : voiceRhos)
        for (double& value : voice) value = normal(random);
    return {std::move(voices), std::move(voiceRhos)};
}

const Synthetic& synthetic(int minutes) {
    static std::map<int, std::unique_ptr<Synthetic>> made;
    auto& slot = made[minutes];
    if (slot) return *slot;
    slot = std::make_unique<Synthetic>();
    Synthetic& data = *slot;
    data.seconds = minutes * 60.0;
    std::mt19937 random(17);
    std::normal_distribution<double> normal(0.0, 1.0);
    const auto [voices, voiceRhos] = drawVoices(random, normal);

    const std::int64_t windows = minutes * 30;  // one every 2 s
    auto& segmentation = data.prepared.segmentation;
    segmentation.numChunks = windows;
    segmentation.numFrames = frames;
    segmentation.numSpeakers = 3;
    segmentation.frameDuration = 10.0 / frames;
    for (std::int64_t w = 0; w < windows; ++w) {
        segmentation.chunkOffsets.push_back(2.0 * static_cast<double>(w));
        segmentation.logProbs.emplace_back(frames, std::vector<float>(7, 0.0f));
        auto& weights = segmentation.speakerWeights.emplace_back(frames, std::vector<float>(3, 0.0f));
        const int speakers = 1 + static_cast<int>(random() % 3);
        const int firstVoice = static_cast<int>(random() % 4);
        for (int s = 0; s < speakers; ++s) {
            const int voice = (firstVoice + s) % 4;
            const int from = s * 150, to = std::min(frames, from + 300);
            for (int f = from; f < to; ++f) weights[static_cast<std::size_t>(f)][static_cast<std::size_t>(s)] = 1.0f;
            TimedEmbedding timed;
            timed.chunkIndex = w;
            timed.speakerIndex = s;
            timed.startFrame = from;
            timed.endFrame = to - 1;
            timed.startTime = segmentation.chunkOffsets.back() + from * segmentation.frameDuration;
            timed.endTime = segmentation.chunkOffsets.back() + to * segmentation.frameDuration;
            for (double value : voices[static_cast<std::size_t>(voice)])
                timed.embedding256.push_back(static_cast<float>(value + 0.4 * normal(random)));
            for (double value : voiceRhos[static_cast<std::size_t>(voice)])
                timed.rho128.push_back(value + 0.4 * normal(random));
            data.embeddings.emplace_back(timed.embedding256.begin(), timed.embedding256.end());
            data.rhos.push_back(timed.rho128);
            data.prepared.timedEmbeddings.push_back(std::move(timed));
        }
    }
    data.prepared.audioSource.reset();

    // The inputs of the later stages, made once with the stages themselves.
    const AppLogger logger("OfflineClusteringBench");
    data.labels = AHCClustering(logger).cluster(data.embeddings, 0.6);
    const PLDATransform plda(nullptr, psi());
    data.vbx = VBxClustering(OfflineDiarizerConfig(), plda, logger).refine(data.rhos, data.labels);
    data.centroids = OfflineDiarizerManagerTestAccess::computeCentroids(data.embeddings, data.vbx, data.labels);
    std::vector<std::int64_t> chunks;
    for (const auto& timed : data.prepared.timedEmbeddings) chunks.push_back(timed.chunkIndex);
    data.assignments = ConstrainedClusterAssignment::assign(
        OfflineDiarizerManagerTestAccess::centroidScores(data.embeddings, data.centroids), chunks);
    data.table = OfflineDiarizerManagerTestAccess::buildChunkAssignments(
        segmentation, data.prepared.timedEmbeddings, data.assignments, static_cast<std::int64_t>(data.centroids.size()));
    return data;
}

void report(benchmark::State& state, const Synthetic& data, double peakMiB, double seconds) {
    state.counters["embeddings"] = static_cast<double>(data.embeddings.size());
    state.counters["peakMiB"] = peakMiB;
    state.counters["ofLength"] = seconds / data.seconds;
}

template <typename Stage>
void runStage(benchmark::State& state, Stage stage) {
    const Synthetic& data = synthetic(static_cast<int>(state.range(0)));
    double peak = 0, seconds = 1e30;
    for (auto _ : state) {
        const HeapPeak heap;
        const double start = threadSeconds();
        stage(data);
        seconds = std::min(seconds, threadSeconds() - start);
        peak = std::max(peak, heap.peakMiB());
    }
    report(state, data, peak, seconds);
}

void OfflineClusteringWarmStart(benchmark::State& state) {
    runStage(state, [](const Synthetic& data) {
        benchmark::DoNotOptimize(AHCClustering(AppLogger("OfflineClusteringBench")).cluster(data.embeddings, 0.6));
    });
}

// The warm start's embeddings alone, as synthetic() draws them (the same random sequence, so
// the same vectors), without the windows' segmentation, for recordings longer than the other
// stages are run on.
std::vector<std::vector<double>> warmStartEmbeddings(int minutes) {
    std::mt19937 random(17);
    std::normal_distribution<double> normal(0.0, 1.0);
    const auto [voices, voiceRhos] = drawVoices(random, normal);
    std::vector<std::vector<double>> embeddings;
    for (std::int64_t w = 0; w < minutes * 30; ++w) {
        const int speakers = 1 + static_cast<int>(random() % 3);
        const int firstVoice = static_cast<int>(random() % 4);
        for (int s = 0; s < speakers; ++s) {
            const int voice = (firstVoice + s) % 4;
            auto& embedding = embeddings.emplace_back();
            for (double value : voices[static_cast<std::size_t>(voice)])
                embedding.push_back(static_cast<double>(static_cast<float>(value + 0.4 * normal(random))));
            for (std::size_t i = 0; i < 128; ++i) static_cast<void>(normal(random));  // the rho draws
        }
    }
    return embeddings;
}

void OfflineClusteringWarmStartGrowth(benchmark::State& state) {
    const auto warmStart = [](const std::vector<std::vector<double>>& embeddings, int runs) {
        double best = 1e30;
        for (int run = 0; run < runs; ++run) {
            const double start = threadSeconds();
            benchmark::DoNotOptimize(AHCClustering(AppLogger("OfflineClusteringBench")).cluster(embeddings, 0.6));
            best = std::min(best, threadSeconds() - start);
        }
        return best;
    };
    const auto hour = warmStartEmbeddings(60), twoHours = warmStartEmbeddings(120), eightHours = warmStartEmbeddings(480);
    double one = 0, two = 0, eight = 0;
    for (auto _ : state) {
        one = warmStart(hour, 3);
        two = warmStart(twoHours, 3);
        eight = warmStart(eightHours, 1);
    }
    state.counters["hour_s"] = one;
    state.counters["two_hours_s"] = two;
    state.counters["eight_hours_s"] = eight;
    state.counters["per_doubling"] = two / one;
    state.counters["eight_hours_of_length"] = eight / (480 * 60.0);
    state.counters["eight_hours_embeddings"] = static_cast<double>(eightHours.size());
}

void OfflineClusteringVBx(benchmark::State& state) {
    runStage(state, [](const Synthetic& data) {
        const PLDATransform plda(nullptr, psi());
        benchmark::DoNotOptimize(VBxClustering(OfflineDiarizerConfig(), plda, AppLogger("OfflineClusteringBench"))
                                     .refine(data.rhos, data.labels));
    });
}

void OfflineClusteringAssignment(benchmark::State& state) {
    runStage(state, [](const Synthetic& data) {
        std::vector<std::int64_t> chunks;
        chunks.reserve(data.prepared.timedEmbeddings.size());
        for (const auto& timed : data.prepared.timedEmbeddings) chunks.push_back(timed.chunkIndex);
        benchmark::DoNotOptimize(ConstrainedClusterAssignment::assign(
            OfflineDiarizerManagerTestAccess::centroidScores(data.embeddings, data.centroids), chunks));
    });
}

void OfflineClusteringReconstruction(benchmark::State& state) {
    runStage(state, [](const Synthetic& data) {
        benchmark::DoNotOptimize(
            OfflineReconstruction(OfflineDiarizerConfig()).buildSegments(data.prepared.segmentation, data.table,
                                                                         data.centroids));
    });
}

void OfflineClusteringWholeStage(benchmark::State& state) {
    OfflineDiarizerManager manager;
    manager.initialize(benchModels());
    runStage(state, [&](const Synthetic& data) { benchmark::DoNotOptimize(manager.cluster(data.prepared)); });
}

// scipy.cluster.hierarchy.linkage(method="centroid") on the L2-normalised vectors the warm
// start clusters, timed inside Python around the linkage alone.
void OfflineClusteringScipyCentroidLinkage(benchmark::State& state) {
    const Synthetic& data = synthetic(static_cast<int>(state.range(0)));
    mirelo::testing::TempDir dir;
    std::string bytes;
    for (const auto& embedding : data.embeddings) {
        double squared = 0;
        for (double value : embedding) squared += value * value;
        const double scale = squared > 0 ? 1.0 / std::sqrt(squared) : 1.0;
        for (double value : embedding) {
            const double scaled = value * scale;
            bytes.append(reinterpret_cast<const char*>(&scaled), sizeof scaled);
        }
    }
    platform::foundation::FileIO::write(dir / "vectors.f64", bytes);
    const std::string script =
        "import sys, time, numpy, scipy.cluster.hierarchy as h; "
        "x = numpy.fromfile(sys.argv[1], dtype=numpy.float64).reshape(-1, 256); "
        "t = time.perf_counter(); h.linkage(x, method='centroid'); print(time.perf_counter() - t)";
    double best = 1e30;
    for (auto _ : state) {
        const std::string out = mirelo::testing::AudioTools::capture(
            "/usr/bin/python3 -c \"" + script + "\" " + mirelo::testing::AudioTools::quoted(dir / "vectors.f64"));
        const double seconds = std::stod(out);
        best = std::min(best, seconds);
        state.SetIterationTime(seconds);
    }
    report(state, data, 0, best);
}

void durations(benchmark::internal::Benchmark* benchmark) {
    for (const int minutes : {15, 30, 60, 120}) benchmark->Arg(minutes);
    benchmark->Unit(benchmark::kMillisecond)->Iterations(3);
}

}  // namespace

BENCHMARK(OfflineClusteringWarmStart)->Apply(durations);
BENCHMARK(OfflineClusteringWarmStartGrowth)->Iterations(1)->Unit(benchmark::kSecond);
BENCHMARK(OfflineClusteringScipyCentroidLinkage)->Apply(durations)->UseManualTime();
BENCHMARK(OfflineClusteringVBx)->Apply(durations);
BENCHMARK(OfflineClusteringAssignment)->Apply(durations);
BENCHMARK(OfflineClusteringReconstruction)->Apply(durations);
BENCHMARK(OfflineClusteringWholeStage)->Apply(durations);

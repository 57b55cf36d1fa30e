// Four hours of tone-coded audio held in memory (0.86 GiB of 16 kHz floats) through
// AsrManager::transcribe on the recognizer's v3 test models, for the process's peak memory:
// the recognizer reads the caller's array in place, so the peak stays near the audio's own
// size plus the models. Run it alone, so no other benchmark's data shares the process:
//
//   /usr/bin/time -v build/bench/bench/aurivox/aurivox_bench --benchmark_filter=TdtTranscribeFourHoursInMemory
//
// "Maximum resident set size" there is the counter "peak_MiB" here (the kernel's VmHWM);
// "before_MiB" is the peak with the audio and the models loaded, before the transcription, and
// "peak_over_before" their ratio (the goal is at most 1.10).
#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "aurivox/asr/TdtConfig.h"
#include "aurivox/asr/parakeet/AsrManager.h"
#include "aurivox/asr/parakeet/AsrModels.h"
#include "ToneBlock.h"
#include "support/TempDir.h"

namespace {

namespace fs = std::filesystem;
using aurivox::AsrManager;
using aurivox::AsrModelVersion;

constexpr double seconds = 4 * 3600;

// The kernel's high-water mark of this process's resident memory, in MiB.
double peakResidentMiB() {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind("VmHWM:", 0) == 0) return std::stod(line.substr(6)) / 1024.0;
    return 0;
}

void TdtTranscribeFourHoursInMemory(benchmark::State& state) {
    const mirelo::testing::TempDir dir;
    // Ten tones in 20 s, the block repeated to four hours.
    const std::vector<float> block = aurivox::bench::toneCodedBlock(dir.path());
    std::vector<float> samples;
    const auto repeats = static_cast<std::size_t>(seconds / 20);
    samples.reserve(block.size() * repeats);
    for (std::size_t r = 0; r < repeats; ++r) samples.insert(samples.end(), block.begin(), block.end());
    const aurivox::AsrModels models = aurivox::AsrModels::loadLocal(
        fs::path(AURIVOX_TDT_TEST_MODELS) / "sets" / aurivox::folderName(AsrModelVersion::v3), AsrModelVersion::v3);
    AsrManager manager(aurivox::ASRConfig(16000, aurivox::TdtConfig::defaultConfig(), 1024, 1), models,
                       [](std::function<void()> task) { task(); });
    const double before = peakResidentMiB();
    std::size_t tokens = 0;
    for (auto _ : state) {
        aurivox::TdtDecoderState decoderState(2);
        const auto result = manager.transcribe(samples, decoderState);
        tokens = result.tokenTimings ? result.tokenTimings->size() : 0;
    }
    const double peak = peakResidentMiB();
    state.counters["audio_MiB"] = static_cast<double>(samples.size() * sizeof(float)) / (1024.0 * 1024.0);
    state.counters["before_MiB"] = before;
    state.counters["peak_MiB"] = peak;
    state.counters["peak_over_before"] = peak / before;
    state.counters["tokens"] = static_cast<double>(tokens);
}

}  // namespace

BENCHMARK(TdtTranscribeFourHoursInMemory)->Iterations(1)->Unit(benchmark::kSecond);

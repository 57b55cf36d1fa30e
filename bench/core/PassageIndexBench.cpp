// Building the overlay's notes index over a generated notes folder of 5,000 notes (about
// 20,000 passages), against `wc -w` counting the words of the same files in the same run;
// and one search over the full index.
//
//   build/bench/bench/core/mirelo_core_bench --benchmark_filter=NotesIndex
//
// The second benchmark reports the index's time over wc's (the goal is at most 4).
#include <benchmark/benchmark.h>

#include <chrono>
#include <filesystem>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "core/overlay/PassageIndex.h"
#include "platform/foundation/FileIO.h"
#include "support/AudioTools.h"
#include "support/TempDir.h"

using mirelo::PassageIndex;
using mirelo::testing::TempDir;
using platform::foundation::FileIO;
namespace AudioTools = mirelo::testing::AudioTools;

namespace {

constexpr int noteCount = 5000;
constexpr int paragraphsPerNote = 4;
constexpr int wordsPerParagraph = 60;

// The notes: front matter with a title, a heading, and paragraphs of words drawn from a
// vocabulary of meeting words, spread over 50 folders.
struct Notes {
    TempDir dir;
    Notes() {
        const std::vector<std::string> vocabulary = {
            "budget", "launch", "hiring", "roadmap", "vendor", "contract", "deadline", "pricing", "review", "customer",
            "engineer", "design", "release", "quarter", "revenue", "marketing", "support", "security", "migration",
            "database", "meeting", "agreed", "decided", "March", "April", "Friday", "million", "owner", "team",
            "the", "and", "for", "with", "is", "to", "of", "a", "we", "on", "in", "café", "naïve", "Zürich"};
        std::mt19937 random(42);
        std::uniform_int_distribution<size_t> pick(0, vocabulary.size() - 1);
        for (int n = 0; n < noteCount; ++n) {
            const auto folder = dir / ("folder" + std::to_string(n % 50));
            std::filesystem::create_directories(folder);
            std::string text = "---\ntitle: Note " + std::to_string(n) + "\n---\n# Heading " + std::to_string(n) + "\n\n";
            for (int p = 0; p < paragraphsPerNote; ++p) {
                for (int w = 0; w < wordsPerParagraph; ++w) {
                    if (w > 0) text += ' ';
                    text += vocabulary[pick(random)];
                }
                text += ".\n\n";
            }
            FileIO::write(folder / ("note" + std::to_string(n) + ".md"), text);
        }
    }
};

Notes& notes() {
    static Notes instance;
    return instance;
}

std::optional<double> indexSeconds;
std::shared_ptr<PassageIndex> built;

void NotesIndex_Build(benchmark::State& state) {
    Notes& n = notes();
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        built = PassageIndex::vault(n.dir.path(), PassageIndex::Limits::defaults());
        indexSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    }
    state.counters["passages"] = built ? built->count() : 0;
}

void NotesIndex_WordCount(benchmark::State& state) {
    Notes& n = notes();
    double seconds = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        AudioTools::run("find " + AudioTools::quoted(n.dir.path()) + " -name '*.md' -print0 | xargs -0 wc -w > /dev/null");
        seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    }
    if (indexSeconds) {
        state.counters["index_s"] = *indexSeconds;
        state.counters["wc_s"] = seconds;
        state.counters["index_over_wc"] = *indexSeconds / seconds;
    }
}

void NotesIndex_Search(benchmark::State& state) {
    if (!built) built = PassageIndex::vault(notes().dir.path(), PassageIndex::Limits::defaults());
    for (auto _ : state) benchmark::DoNotOptimize(built->search("What did we decide about the launch budget?", 4));
    state.counters["passages"] = built->count();
}

}  // namespace

BENCHMARK(NotesIndex_Build)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();
BENCHMARK(NotesIndex_WordCount)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();
BENCHMARK(NotesIndex_Search)->Unit(benchmark::kMillisecond);

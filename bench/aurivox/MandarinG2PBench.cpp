// The Mandarin front end per sentence of the fixed Chinese corpus, with the jieba segmenter,
// without g2pW, over a realistic phrase table (every word of jieba's dictionary read with the
// first single readings of its characters), against splitting the same sentences into
// characters with one single-reading lookup per character, in the same run (goal: at most 30
// times as long). The front end is handed text whose numbers the text-normalisation library has
// already spoken, so the goal is measured on the corpus's spoken sentences; its written ones,
// digits and all, show what the number rewriting costs on top.
//
//   build/bench/bench/aurivox/aurivox_bench --benchmark_filter='MandarinG2P'
//
// Timings are the best of three rounds in the thread's CPU time.
#include <benchmark/benchmark.h>

#include <cstddef>
#include <filesystem>
#include <string>
#include <vector>

#include "aurivox/tts/zezidudod/g2p/mandarin/MandarinG2P.h"
#include "aurivox/tts/zezidudod/g2p/mandarin/MandarinJiebaHmm.h"
#include "aurivox/tts/zezidudod/g2p/mandarin/MandarinJiebaHmmTables.h"
#include "aurivox/tts/zezidudod/g2p/mandarin/MandarinPinyinDict.h"
#include "platform/foundation/Text.h"
#include "text-normalisation/BenchSupport.h"

namespace {

namespace fs = std::filesystem;
using aurivox::MandarinG2P;
using aurivox::MandarinPinyinDict;
using platform::foundation::Text;

constexpr int rounds = 3;

fs::path data() { return fs::path(AURIVOX_MANDARIN_DATA); }

// The baseline: the sentence cut into characters, each looked up once among the single readings.
std::size_t splitAndLookUp(const std::string& sentence, const MandarinPinyinDict::Singles& singles) {
    std::size_t found = 0;
    for (const auto& character : Text::characters(sentence)) {
        std::size_t offset = 0;
        if (singles.find(Text::nextScalar(character, offset)) != singles.end()) ++found;
    }
    return found;
}

const MandarinG2P& frontEnd() {
    static const MandarinG2P g2p(MandarinPinyinDict::load(data() / "pinyin_single.bin", data() / "pinyin_phrases_jieba.bin"),
                                 aurivox::MandarinJiebaHmm(aurivox::MandarinJiebaHmmTables::load(data())), nullptr);
    return g2p;
}

void perSentence(benchmark::State& state, const std::vector<std::string>& sentences) {
    const auto& g2p = frontEnd();
    const auto& singles = g2p.dict().singles();

    std::size_t sink = 0;
    double frontEnd = 0, baseline = 0;
    for (auto _ : state) {
        frontEnd = veve::bench::best_seconds(rounds, [&] {
            for (const auto& sentence : sentences) sink += g2p.phonemize(sentence).size();
        });
        baseline = veve::bench::best_seconds(rounds, [&] {
            for (const auto& sentence : sentences) sink += splitAndLookUp(sentence, singles);
        });
    }
    benchmark::DoNotOptimize(sink);
    const double count = static_cast<double>(sentences.size());
    state.counters["sentences"] = count;
    state.counters["phrases"] = static_cast<double>(g2p.dict().phrases().size());
    state.counters["front_end_us_per_sentence"] = frontEnd / count * 1e6;
    state.counters["split_lookup_us_per_sentence"] = baseline / count * 1e6;
    state.counters["front_end_over_split_lookup"] = frontEnd / baseline;
}

void MandarinG2P_SpokenSentences(benchmark::State& state) { perSentence(state, veve::bench::chinese_spoken_sentences()); }

void MandarinG2P_WrittenSentences(benchmark::State& state) { perSentence(state, veve::bench::chinese_sentences()); }

}  // namespace

BENCHMARK(MandarinG2P_SpokenSentences)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(MandarinG2P_WrittenSentences)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

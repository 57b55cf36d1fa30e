// The English grammar normaliser (veve_tn_fst) per sentence over the shared English corpus,
// against OpenFst's own Compose and ShortestPath on the same grammars and the same texts in the
// same run: every application veve_tn_fst makes for a sentence, listed beforehand. The goal is
// a ratio of at most 2. The first benchmark loads the English grammars before anything else
// does and reports how long that took and the resident memory it added. And the cost per token
// of one call on texts of 20 and of 2,000 tokens cut from the corpus run together: the goal is a
// cost flat in the text's length, "per_token_2000_over_20" at most 1.5.
//
//   build/bench/bench/text-normalisation/veve_bench --benchmark_filter=Grammar
//
// C++17, for OpenFst 1.7.9's headers.
#include "BenchSupport.h"
#include "GrammarApplications.h"
#include "fst/languages.h"
#include "fst/openfst/GrammarData.h"
#include "fst/openfst/text_acceptor.h"
#include "veve.h"

#include <benchmark/benchmark.h>
#include <fst/compose.h>
#include <fst/shortest-path.h>

#include <algorithm>
#include <chrono>
#include <fstream>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

constexpr int ROUNDS = 10;


std::optional<double> grammarSeconds, openFstSeconds;

void Grammar_EnglishFirstUse(benchmark::State& state) {
    double seconds = 0, before = 0, after = 0;
    for (auto _ : state) {
        before = veve::bench::resident_kilobytes();
        const auto start = std::chrono::steady_clock::now();
        veve::fst::en::CLASSIFY.force();
        veve::fst::en::VERBALIZE.force();
        veve::fst::en::POST.force();
        seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        after = veve::bench::resident_kilobytes();
    }
    state.counters["first_use_ms"] = seconds * 1e3;
    state.counters["rss_growth_kb"] = after - before;
    state.counters["classify_states"] = static_cast<double>(veve::fst::en::CLASSIFY.get().num_states());
}

void Grammar_VeveTnFst(benchmark::State& state) {
    const std::vector<std::string> corpus = veve::bench::english_sentences();
    for (auto _ : state) {
        grammarSeconds = veve::bench::best_seconds(ROUNDS, [&] {
            for (const std::string& sentence : corpus) {
                char* spoken = veve_tn_fst(sentence.c_str(), "en");
                benchmark::DoNotOptimize(spoken);
                veve_free_string(spoken);
            }
        });
    }
    state.counters["sentences"] = static_cast<double>(corpus.size());
    state.counters["us_per_sentence"] = *grammarSeconds * 1e6 / static_cast<double>(corpus.size());
}

void Grammar_OpenFstComposeShortestPath(benchmark::State& state) {
    const std::vector<std::string> corpus = veve::bench::english_sentences();
    std::vector<veve::bench::GrammarApplication> work;
    for (const std::string& sentence : corpus) {
        auto applications = veve::bench::english_applications(sentence);
        work.insert(work.end(), applications.begin(), applications.end());
    }
    for (auto _ : state) {
        openFstSeconds = veve::bench::best_seconds(ROUNDS, [&] {
            for (const auto& application : work) {
                ::fst::StdVectorFst composed, best;
                ::fst::Compose(veve::fst::text_acceptor(application.text), application.grammar->data().fst, &composed);
                ::fst::ShortestPath(composed, &best);
                benchmark::DoNotOptimize(best.NumStates());
            }
        });
    }
    state.counters["applications"] = static_cast<double>(work.size());
    state.counters["us_per_sentence"] = *openFstSeconds * 1e6 / static_cast<double>(corpus.size());
}

// The first `tokens` words of the corpus run together, as one text.
std::string grammarBenchText(const std::vector<std::string>& corpus, size_t tokens) {
    std::string text;
    size_t words = 0;
    while (words < tokens) {
        for (const std::string& sentence : corpus) {
            size_t at = 0;
            while (at < sentence.size() && words < tokens) {
                const size_t end = std::min(sentence.find(' ', at), sentence.size());
                if (!text.empty()) text += ' ';
                text.append(sentence, at, end - at);
                ++words;
                at = end + 1;
            }
            if (words == tokens) break;
        }
    }
    return text;
}

void Grammar_PerTokenByLength(benchmark::State& state) {
    const std::vector<std::string> corpus = veve::bench::english_sentences();
    const std::string shortText = grammarBenchText(corpus, 20), longText = grammarBenchText(corpus, 2000);
    const auto perToken = [](const std::string& text, size_t tokens, int calls) {
        const double seconds = veve::bench::best_seconds(ROUNDS, [&] {
            for (int call = 0; call < calls; ++call) {
                char* spoken = veve_tn_fst(text.c_str(), "en");
                benchmark::DoNotOptimize(spoken);
                veve_free_string(spoken);
            }
        });
        return seconds / calls / static_cast<double>(tokens);
    };
    double shortCost = 0, longCost = 0;
    for (auto _ : state) {
        shortCost = perToken(shortText, 20, 100);
        longCost = perToken(longText, 2000, 1);
    }
    state.counters["us_per_token_20"] = shortCost * 1e6;
    state.counters["us_per_token_2000"] = longCost * 1e6;
    state.counters["per_token_2000_over_20"] = longCost / shortCost;
}

// The goal: veve_tn_fst costs at most twice OpenFst's own composition and shortest path.
void Grammar_Ratio(benchmark::State& state) {
    for (auto _ : state) {
    }
    if (grammarSeconds && openFstSeconds) {
        state.counters["veve_tn_fst_s"] = *grammarSeconds;
        state.counters["openfst_s"] = *openFstSeconds;
        state.counters["ratio"] = *grammarSeconds / *openFstSeconds;
    }
}

}  // namespace

BENCHMARK(Grammar_EnglishFirstUse)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(Grammar_VeveTnFst)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(Grammar_OpenFstComposeShortestPath)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(Grammar_Ratio)->Iterations(1);
BENCHMARK(Grammar_PerTokenByLength)->Iterations(1)->Unit(benchmark::kMillisecond);

// The grammar normaliser (veve_tn_fst, the voices' call) per sentence over the written corpus of
// English, German, Spanish and French (about two hundred sentences each), beside the sentence
// search of the same direction (veve_tn_normalize_sentence_lang) on the same sentences and ICU's
// lower-casing and word splitting of them.
//
//   build/bench/bench/text-normalisation/veve_bench --benchmark_filter=GrammarSentences
//
// GrammarSentences_<lang>: "us_per_sentence" of veve_tn_fst; "fst_over_icu_split" is that over
// ICU's work on the same sentences, which no change to the library moves, so that two builds run
// at different loads can still be held against each other (the goal: no build slower than the
// one before it); "fst_over_sentence_search" says what the grammar path costs beside the other
// path. Each timing is the best of several rounds over the whole corpus, the calling thread's
// processor time, after one untimed round that loads the language's grammars and tables.
#include "BenchSupport.h"
#include "SentenceBenchmarks.h"

#include "veve.h"

#include <benchmark/benchmark.h>

#include <optional>
#include <string>
#include <vector>

namespace {

constexpr int GRAMMAR_SENTENCE_ROUNDS = 20;

struct GrammarSentenceLanguage {
    const char* name;
    const char* code;
    std::vector<std::string> (*sentences)();
};

void grammarSentencesOf(benchmark::State& state, const GrammarSentenceLanguage& language) {
    const std::vector<std::string> sentences = language.sentences();
    const auto through = [&](char* (*call)(const char*, const char*)) {
        for (const std::string& sentence : sentences) {
            char* spoken = call(sentence.c_str(), language.code);
            benchmark::DoNotOptimize(spoken);
            veve_free_string(spoken);
        }
    };
    through(veve_tn_fst);
    through(veve_tn_normalize_sentence_lang);
    double grammar = 0, search = 0;
    std::optional<double> icu;
    for (auto _ : state) {
        grammar = veve::bench::best_seconds(GRAMMAR_SENTENCE_ROUNDS, [&] { through(veve_tn_fst); });
        search = veve::bench::best_seconds(GRAMMAR_SENTENCE_ROUNDS, [&] { through(veve_tn_normalize_sentence_lang); });
        icu = veve::bench::icu_lower_case_and_split_seconds(sentences, GRAMMAR_SENTENCE_ROUNDS);
    }
    const double count = static_cast<double>(sentences.size());
    state.counters["sentences"] = count;
    state.counters["us_per_sentence"] = grammar * 1e6 / count;
    state.counters["search_us_per_sentence"] = search * 1e6 / count;
    state.counters["fst_over_sentence_search"] = grammar / search;
    if (icu) {
        state.counters["icu_us_per_sentence"] = *icu * 1e6 / count;
        state.counters["fst_over_icu_split"] = grammar / *icu;
    }
}

const bool registered = [] {
    static const std::vector<GrammarSentenceLanguage> languages{
        {"English", "en", veve::bench::english_sentences},
        {"German", "de", veve::bench::german_sentences},
        {"Spanish", "es", veve::bench::spanish_sentences},
        {"French", "fr", veve::bench::french_sentences},
    };
    for (const GrammarSentenceLanguage& language : languages) {
        benchmark::RegisterBenchmark((std::string("GrammarSentences_") + language.name).c_str(),
                                     [&language](benchmark::State& state) { grammarSentencesOf(state, language); })
            ->Iterations(1)
            ->Unit(benchmark::kMillisecond);
    }
    return true;
}();

}  // namespace

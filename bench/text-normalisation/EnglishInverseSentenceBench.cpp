// English spoken-to-written sentences over the spoken side of the shared corpus (about two
// hundred sentences), against the bare chain calls the span search makes for them, and the same
// search over texts of 10 to 3,000 tokens.
//
//   build/bench/bench/text-normalisation/veve_bench --benchmark_filter=EnglishInverse
//
// The reference asks the sentence chain on exactly the spans the search asks, each with its place
// in its sentence and whether it holds a token the closed-vocabulary classes cannot read, listed
// beforehand by running the search once with a chain that writes each span and place down; the
// ratio of the two is the search's own cost (pretokenising, reading the text's words and testing
// its tokens, building span texts, keeping the answers of span texts, rebuilding the output) on
// top of the span work, which includes the look at the words around each span (whether "one" is
// the pronoun, "second" the unit, a time meant). The reference asks every listed span afresh,
// where the search answers a span text it has read before from what it kept. The goal: at most
// 1.3. The first benchmark reports the resident memory that first use of the inverse readers
// adds (their word tables).
//
// EnglishInverseSentenceLength/<tokens> reads the same 3,000 tokens (the corpus sentences written
// one after another) cut into texts of that many tokens, from 10 to 3,000; its time is per text,
// and "us_per_token" the cost of one token. The goal: a search linear in the text's length, so
// the cost per token stays level: EnglishInverseSentenceLength_Linearity's
// "per_token_3000_over_100" at most 1.3, and Google Benchmark's fitted complexity O(N). Texts
// below about 30 tokens cost less per token, as fewer spans fit at each start.
#include "BenchSupport.h"
#include "SentenceBenchmarks.h"

#include <benchmark/benchmark.h>

#include "EnglishSentenceText.h"
#include "number_reach.h"
#include "number_spacing.h"
#include "pretokenize.h"
#include "registry/ParserRegistry.h"
#include "registry/chains.h"
#include "sentence.h"
#include "span_search.h"
#include "text.h"

#include <array>
#include <map>
#include <memory>
#include <stdexcept>
#include <string_view>

namespace {

// Where one listed span stands: its sentence and its place.
struct ListedPlace {
    size_t sentence;
    veve::SpanPlace place;
};

// What the search works out once per sentence, and where each listed span stands in it.
struct ListedPlaces {
    std::vector<std::unique_ptr<veve::EnglishSentenceText>> texts;  // of each sentence
    std::vector<ListedPlace> places;  // of each span
};

ListedPlaces& listed() {
    static ListedPlaces places;
    return places;
}

// The span's context as the search hands it to the chain, without the answers it keeps: the
// reference asks every listed span afresh.
veve::chains::SpanContext afresh(veve::EnglishSentenceText& text, const veve::SpanPlace& place) {
    veve::chains::SpanContext context = text.context(place);
    context.answers = nullptr;
    return context;
}

const veve::bench::SentenceCorpus& corpus() {
    static const veve::bench::SentenceCorpus c = [] {
        veve::bench::SentenceCorpus built;
        built.sentences = veve::bench::english_spoken_sentences();
        // The search run once more with a chain that writes each span and its place down before
        // asking the sentence chain, as normalize_sentence does, lists exactly the spans asked.
        ListedPlaces& places = listed();
        places.texts.reserve(built.sentences.size());
        const veve::ParserRegistry& registry = veve::ParserRegistry::standard();
        for (size_t i = 0; i < built.sentences.size(); ++i) {
            veve::EnglishSentenceText& text = *places.texts.emplace_back(
                std::make_unique<veve::EnglishSentenceText>(veve::text::trim(built.sentences[i]), registry));
            const std::string read = veve::search_placed_spans(
                text.tokens, veve::DEFAULT_MAX_SPAN_TOKENS, veve::SearchDirection::inverse,
                [&](std::string_view span, const veve::SpanPlace& place) {
                    built.spans.emplace_back(span);
                    places.places.push_back({i, place});
                    return text.answer(span, place, text.context(place), registry);
                },
                veve::spoken_number_reach(veve::Language::en, veve::DEFAULT_MAX_SPAN_TOKENS));
            if (read != veve::normalize_sentence(built.sentences[i]))
                throw std::runtime_error("the listing search reads otherwise: " + built.sentences[i]);
        }
        return built;
    }();
    return c;
}

// The words of the corpus sentences one after another, cut after the word that brings the text
// to 3,000 tokens.
std::vector<std::string> words_of_3000_tokens() {
    const std::vector<std::string> sentences = veve::bench::english_spoken_sentences();
    std::vector<std::string> words;
    size_t count = 0;
    for (size_t i = 0; count < 3000; ++i) {
        for (const std::string& word : veve::text::split_white_space(sentences[i % sentences.size()])) {
            words.push_back(word);
            count += veve::pretokenize(word).size();  // a word's tokens do not depend on its neighbours
            if (count >= 3000) break;
        }
    }
    return words;
}

// The same 3,000 tokens cut into texts of `tokens` tokens each (the last one shorter), so that
// every length reads the same words.
std::vector<std::string> texts_of_tokens(size_t tokens) {
    static const std::vector<std::string> words = words_of_3000_tokens();
    std::vector<std::string> texts(1);
    size_t count = 0;
    for (const std::string& word : words) {
        if (count >= tokens) {
            texts.emplace_back();
            count = 0;
        }
        if (!texts.back().empty()) texts.back() += ' ';
        texts.back() += word;
        count += veve::pretokenize(word).size();
    }
    return texts;
}

// Microseconds per token, by the length asked for, of the lengths run so far.
using PerToken = std::map<int64_t, double>;

void search_of_length(benchmark::State& state, PerToken& per_token) {
    const size_t tokens = static_cast<size_t>(state.range(0));
    const std::vector<std::string> texts = texts_of_tokens(tokens);
    double seconds = 0;
    for (auto _ : state) {
        seconds = veve::bench::best_seconds(5, [&] {
            for (const std::string& text : texts) benchmark::DoNotOptimize(veve::normalize_sentence(text));
        });
        state.SetIterationTime(seconds / static_cast<double>(texts.size()));  // per text
    }
    state.SetComplexityN(static_cast<int64_t>(tokens));
    state.counters["texts"] = static_cast<double>(texts.size());
    state.counters["us_per_token"] = seconds * 1e6 / 3000.0;
    per_token[state.range(0)] = seconds * 1e6 / 3000.0;
}

void linearity(benchmark::State& state, const PerToken& by_length) {
    for (auto _ : state) {
    }
    if (by_length.contains(100) && by_length.contains(3000)) {
        state.counters["us_per_token_at_100"] = by_length.at(100);
        state.counters["us_per_token_at_3000"] = by_length.at(3000);
        state.counters["per_token_3000_over_100"] = by_length.at(3000) / by_length.at(100);
    }
    if (by_length.contains(10)) state.counters["us_per_token_at_10"] = by_length.at(10);
}

const bool registered = [] {
    veve::bench::register_sentence_benchmarks({
        .name = "EnglishInverseSentences",
        .read_sentences = veve::bench::english_spoken_sentences,
        .corpus = corpus,
        .normalize_sentence = [](const std::string& s) { benchmark::DoNotOptimize(veve::normalize_sentence(s)); },
        .ask_span =
            [](const std::string& s) {
                static const auto chain = veve::chains::itn_en_sentence(veve::ParserRegistry::standard());
                benchmark::DoNotOptimize(veve::chains::ask(chain, s));
            },
        .ask_listed_span =
            [](size_t i) {
                const ListedPlaces& places = listed();
                const ListedPlace& listed_place = places.places[i];
                veve::EnglishSentenceText& text = *places.texts[listed_place.sentence];
                const veve::SpanPlace at{text.tokens, listed_place.place.begin, listed_place.place.end};
                benchmark::DoNotOptimize(text.answer(corpus().spans[i], at, afresh(text, at), veve::ParserRegistry::standard()));
            },
    });
    // After the sentence benchmarks, whose first reports the memory of first use.
    auto perToken = std::make_shared<PerToken>();
    benchmark::RegisterBenchmark("EnglishInverseSentenceLength",
                                 [perToken](benchmark::State& state) { search_of_length(state, *perToken); })
        ->Arg(10)->Arg(30)->Arg(100)->Arg(300)->Arg(1000)->Arg(3000)
        ->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond)->Complexity(benchmark::oN);
    benchmark::RegisterBenchmark("EnglishInverseSentenceLength_Linearity",
                                 [perToken](benchmark::State& state) { linearity(state, *perToken); })
        ->Iterations(1);
    return true;
}();

}  // namespace

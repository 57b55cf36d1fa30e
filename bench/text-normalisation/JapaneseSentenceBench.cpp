// Japanese sentences in both directions over the Japanese corpus (about two hundred sentences),
// each against the bare chain calls its sentence mode makes for them.
//
//   build/bench/bench/text-normalisation/veve_bench --benchmark_filter=Japanese
//
// Written to spoken, the reference asks the Japanese chain on exactly the spans the search asks,
// listed beforehand by running the search once with a registry whose first link writes each span
// down. Spoken to written, the sentence mode is the six-pass chain over the trimmed sentence, and
// the reference runs the same passes on exactly the texts they were handed, listed the same way
// through the first pass. The first benchmark of each direction reports the resident memory that
// its first use adds.
#include "BenchSupport.h"
#include "SentenceBenchmarks.h"

#include <benchmark/benchmark.h>

#include "registry/ParserRegistry.h"
#include "registry/chains.h"
#include "sentence.h"

#include <stdexcept>

namespace {

using veve::ParserRegistry;

veve::Parser writing_down(veve::Parser link, std::vector<std::string>& spans) {
    return [link = std::move(link), &spans](std::string_view span) -> std::optional<std::string> {
        spans.emplace_back(span);
        return link ? link(span) : std::nullopt;
    };
}

veve::Pass writing_down(veve::Pass pass, std::vector<std::string>& texts) {
    return [pass = std::move(pass), &texts](std::string_view text) {
        texts.emplace_back(text);
        return pass ? pass(text) : std::string(text);
    };
}

const veve::bench::SentenceCorpus& speech_corpus() {
    static const veve::bench::SentenceCorpus c = [] {
        veve::bench::SentenceCorpus built;
        built.sentences = veve::bench::japanese_sentences();
        ParserRegistry registry = ParserRegistry::standard();
        registry.tn_ja.whitelist = writing_down(registry.tn_ja.whitelist, built.spans);
        for (const auto& sentence : built.sentences) {
            if (veve::tn_normalize_sentence_lang(sentence, "ja", registry) != veve::tn_normalize_sentence_lang(sentence, "ja"))
                throw std::runtime_error("the registry that lists the spans reads otherwise: " + sentence);
        }
        return built;
    }();
    return c;
}

const veve::bench::SentenceCorpus& inverse_corpus() {
    static const veve::bench::SentenceCorpus c = [] {
        veve::bench::SentenceCorpus built;
        built.sentences = veve::bench::japanese_kanji_sentences();
        ParserRegistry registry = ParserRegistry::standard();
        registry.itn_ja.fraction = writing_down(registry.itn_ja.fraction, built.spans);
        for (const auto& sentence : built.sentences) {
            if (veve::normalize_sentence_lang(sentence, "ja", registry) != veve::normalize_sentence_lang(sentence, "ja"))
                throw std::runtime_error("the registry that lists the texts reads otherwise: " + sentence);
        }
        return built;
    }();
    return c;
}

const bool registered = [] {
    static const auto speech_chain = veve::chains::tn_language(ParserRegistry::standard().tn_ja);
    veve::bench::register_sentence_benchmarks({
        .name = "JapaneseSentences",
        .read_sentences = veve::bench::japanese_sentences,
        .corpus = speech_corpus,
        .normalize_sentence =
            [](const std::string& s) { benchmark::DoNotOptimize(veve::tn_normalize_sentence_lang(s, "ja")); },
        .ask_span = [](const std::string& s) { benchmark::DoNotOptimize(veve::chains::ask(speech_chain, s)); },
    });
    static const auto inverse_passes = veve::chains::itn_ja(ParserRegistry::standard());
    veve::bench::register_sentence_benchmarks({
        .name = "JapaneseInverseSentences",
        .read_sentences = veve::bench::japanese_kanji_sentences,
        .corpus = inverse_corpus,
        .normalize_sentence = [](const std::string& s) { benchmark::DoNotOptimize(veve::normalize_sentence_lang(s, "ja")); },
        .ask_span = [](const std::string& s) { benchmark::DoNotOptimize(veve::chains::run_passes(inverse_passes, s)); },
    });
    return true;
}();

}  // namespace

// French sentences in both directions over the French corpus (about two hundred sentences),
// each against the bare chain calls its span search makes for them.
//
//   build/bench/bench/text-normalisation/veve_bench --benchmark_filter=French
//
// The references ask the French chain of each direction on exactly the spans the search asks,
// listed beforehand by running the search once with a registry whose first link writes each span
// down; the ratio of the two is the search's own cost on top of the span work. The first
// benchmark of each direction reports the resident memory that its first use adds.
#include "BenchSupport.h"
#include "SentenceBenchmarks.h"

#include <benchmark/benchmark.h>

#include "registry/ParserRegistry.h"
#include "registry/chains.h"
#include "sentence.h"

#include <stdexcept>

namespace {

using veve::ParserRegistry;

// Wraps the first link of a chain so that it writes its span down before answering.
veve::Parser writing_down(veve::Parser link, std::vector<std::string>& spans) {
    return [link = std::move(link), &spans](std::string_view span) -> std::optional<std::string> {
        spans.emplace_back(span);
        return link ? link(span) : std::nullopt;
    };
}

const veve::bench::SentenceCorpus& speech_corpus() {
    static const veve::bench::SentenceCorpus c = [] {
        veve::bench::SentenceCorpus built;
        built.sentences = veve::bench::french_sentences();
        ParserRegistry registry = ParserRegistry::standard();
        registry.tn_fr.whitelist = writing_down(registry.tn_fr.whitelist, built.spans);
        for (const auto& sentence : built.sentences) {
            if (veve::tn_normalize_sentence_lang(sentence, "fr", registry) != veve::tn_normalize_sentence_lang(sentence, "fr"))
                throw std::runtime_error("the registry that lists the spans reads otherwise: " + sentence);
        }
        return built;
    }();
    return c;
}

const veve::bench::SentenceCorpus& inverse_corpus() {
    static const veve::bench::SentenceCorpus c = [] {
        veve::bench::SentenceCorpus built;
        built.sentences = veve::bench::french_spoken_sentences();
        ParserRegistry registry = ParserRegistry::standard();
        registry.custom_rules = writing_down(registry.custom_rules, built.spans);
        for (const auto& sentence : built.sentences) {
            if (veve::normalize_sentence_lang(sentence, "fr", registry) != veve::normalize_sentence_lang(sentence, "fr"))
                throw std::runtime_error("the registry that lists the spans reads otherwise: " + sentence);
        }
        return built;
    }();
    return c;
}

const bool registered = [] {
    static const auto speech_chain = veve::chains::tn_language(ParserRegistry::standard().tn_fr);
    veve::bench::register_sentence_benchmarks({
        .name = "FrenchSentences",
        .read_sentences = veve::bench::french_sentences,
        .corpus = speech_corpus,
        .normalize_sentence =
            [](const std::string& s) { benchmark::DoNotOptimize(veve::tn_normalize_sentence_lang(s, "fr")); },
        .ask_span = [](const std::string& s) { benchmark::DoNotOptimize(veve::chains::ask(speech_chain, s)); },
    });
    static const auto inverse_chain = veve::chains::itn_fr(ParserRegistry::standard());
    veve::bench::register_sentence_benchmarks({
        .name = "FrenchInverseSentences",
        .read_sentences = veve::bench::french_spoken_sentences,
        .corpus = inverse_corpus,
        .normalize_sentence = [](const std::string& s) { benchmark::DoNotOptimize(veve::normalize_sentence_lang(s, "fr")); },
        .ask_span = [](const std::string& s) { benchmark::DoNotOptimize(veve::chains::ask(inverse_chain, s)); },
    });
    return true;
}();

}  // namespace

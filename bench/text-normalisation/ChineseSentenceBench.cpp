// Chinese sentences in both directions over the Chinese corpus (two hundred sentences), each
// against the bare parsers on exactly what the sentence functions hand them.
//
//   build/bench/bench/text-normalisation/veve_bench --benchmark_filter=Chinese
//
// Written to spoken, the reference asks the Chinese chain on exactly the spans the search asks,
// listed beforehand by running the search once with a registry whose first link writes each span
// down. Spoken to written there is no span search: the sentence goes through the eight passes
// whole, and the reference runs the passes on exactly the text the first pass received.
#include "BenchSupport.h"
#include "SentenceBenchmarks.h"

#include <benchmark/benchmark.h>

#include "normalize.h"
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
        built.sentences = veve::bench::chinese_sentences();
        ParserRegistry registry = ParserRegistry::standard();
        registry.tn_zh.whitelist = writing_down(registry.tn_zh.whitelist, built.spans);
        for (const auto& sentence : built.sentences) {
            if (veve::tn_normalize_sentence_lang(sentence, "zh", registry) != veve::tn_normalize_sentence_lang(sentence, "zh"))
                throw std::runtime_error("the registry that lists the spans reads otherwise: " + sentence);
        }
        return built;
    }();
    return c;
}

const veve::bench::SentenceCorpus& inverse_corpus() {
    static const veve::bench::SentenceCorpus c = [] {
        veve::bench::SentenceCorpus built;
        built.sentences = veve::bench::chinese_spoken_sentences();
        ParserRegistry registry = ParserRegistry::standard();
        registry.itn_zh.whitelist = writing_down(registry.itn_zh.whitelist, built.spans);
        for (const auto& sentence : built.sentences) {
            if (veve::normalize_sentence_lang(sentence, "zh", registry) != veve::normalize_sentence_lang(sentence, "zh"))
                throw std::runtime_error("the registry that lists the texts reads otherwise: " + sentence);
        }
        return built;
    }();
    return c;
}

const bool registered = [] {
    static const auto speech_chain = veve::chains::tn_language(ParserRegistry::standard().tn_zh);
    veve::bench::register_sentence_benchmarks({
        .name = "ChineseSentences",
        .read_sentences = veve::bench::chinese_sentences,
        .corpus = speech_corpus,
        .normalize_sentence =
            [](const std::string& s) { benchmark::DoNotOptimize(veve::tn_normalize_sentence_lang(s, "zh")); },
        .ask_span = [](const std::string& s) { benchmark::DoNotOptimize(veve::chains::ask(speech_chain, s)); },
    });
    static const ParserRegistry& passes_registry = ParserRegistry::standard();
    static const auto passes = veve::chains::itn_zh(passes_registry);
    veve::bench::register_sentence_benchmarks({
        .name = "ChineseInverseSentences",
        .read_sentences = veve::bench::chinese_spoken_sentences,
        .corpus = inverse_corpus,
        .normalize_sentence = [](const std::string& s) { benchmark::DoNotOptimize(veve::normalize_sentence_lang(s, "zh")); },
        .ask_span =
            [](const std::string& s) {
                std::string text = s;
                for (const veve::Pass* pass : passes) {
                    if (*pass) text = (*pass)(text);
                }
                benchmark::DoNotOptimize(text);
            },
    });
    return true;
}();

}  // namespace

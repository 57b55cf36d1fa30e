// English sentences for speech over the shared corpus of about two hundred sentences, against
// the bare chain calls the span search makes for them.
//
//   build/bench/bench/text-normalisation/veve_bench
//
// The reference asks tn_parse_span on exactly the spans the search asks, listed beforehand by
// running the search once with a registry that writes each span down; the ratio of the two is the
// search's own cost (pretokenising, building span texts, rebuilding the output) on top of the
// n x L span work. Each timing is the best of several rounds over the whole corpus. The first
// benchmark runs before anything else touches the library and reports the resident memory its
// first use adds (tables and word sets built on first use).
//
// Beside the reference stands the baseline that the other languages' sentence search is held
// against: the same corpus lower-cased and split into words with ICU (full lower-casing for
// English, then the word-break iterator, every word copied out as UTF-8), the least a sentence
// pass over the text has to do.
#include "BenchSupport.h"

#include <benchmark/benchmark.h>
#include <unicode/brkiter.h>
#include <unicode/locid.h>
#include <unicode/unistr.h>

#include "normalize.h"
#include "registry/ParserRegistry.h"
#include "sentence.h"

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

constexpr int rounds = 20;

struct Corpus {
    std::vector<std::string> sentences;
    std::vector<std::string> spans;  // every span the search asks, in order, over all sentences
};

const Corpus& corpus() {
    static const Corpus c = [] {
        Corpus built;
        built.sentences = veve::bench::english_sentences();
        // The whitelist is the first class the chain asks of every span, so a registry whose
        // whitelist writes its span down before answering lists exactly the spans asked.
        veve::ParserRegistry writing_down = veve::ParserRegistry::standard();
        writing_down.tn_en.whitelist = [&built, whitelist = writing_down.tn_en.whitelist](std::string_view span) {
            built.spans.emplace_back(span);
            return whitelist(span);
        };
        for (const auto& sentence : built.sentences) {
            if (veve::tn_normalize_sentence(sentence, writing_down) != veve::tn_normalize_sentence(sentence))
                throw std::runtime_error("the registry that lists the spans reads otherwise: " + sentence);
        }
        return built;
    }();
    return c;
}

std::optional<double> sentenceSeconds, chainSeconds, icuSeconds;

void EnglishSentences_FirstUseMemory(benchmark::State& state) {
    std::vector<std::string> sentences = veve::bench::english_sentences();
    const double before = veve::bench::resident_kilobytes();
    for (auto _ : state) {
        for (const auto& sentence : sentences) benchmark::DoNotOptimize(veve::tn_normalize_sentence(sentence));
    }
    const double after = veve::bench::resident_kilobytes();
    state.counters["rss_before_kb"] = before;
    state.counters["rss_after_first_use_kb"] = after;
    state.counters["rss_first_use_growth_kb"] = after - before;
}

void EnglishSentences_Search(benchmark::State& state) {
    const Corpus& c = corpus();
    for (auto _ : state) {
        sentenceSeconds = veve::bench::best_seconds(rounds, [&] {
            for (const auto& sentence : c.sentences) benchmark::DoNotOptimize(veve::tn_normalize_sentence(sentence));
        });
    }
    state.counters["sentences"] = static_cast<double>(c.sentences.size());
    state.counters["us_per_sentence"] = *sentenceSeconds * 1e6 / static_cast<double>(c.sentences.size());
}

void EnglishSentences_BareSpanChain(benchmark::State& state) {
    const Corpus& c = corpus();
    for (auto _ : state) {
        chainSeconds = veve::bench::best_seconds(rounds, [&] {
            for (const auto& span : c.spans) benchmark::DoNotOptimize(veve::tn_parse_span(span));
        });
    }
    state.counters["spans"] = static_cast<double>(c.spans.size());
    state.counters["us_per_sentence"] = *chainSeconds * 1e6 / static_cast<double>(c.sentences.size());
    state.counters["us_per_span"] = *chainSeconds * 1e6 / static_cast<double>(c.spans.size());
}

// The sentence lower-cased and cut into its words by ICU; returns the number of words.
size_t lower_case_and_split(const std::string& sentence, icu::BreakIterator& words, std::vector<std::string>& out) {
    icu::UnicodeString text = icu::UnicodeString::fromUTF8(sentence);
    text.toLower(icu::Locale::getEnglish());
    words.setText(text);
    out.clear();
    for (int32_t start = words.first(), end = words.next(); end != icu::BreakIterator::DONE;
         start = end, end = words.next()) {
        if (words.getRuleStatus() == UBRK_WORD_NONE) continue;  // spaces and punctuation
        out.emplace_back();
        text.tempSubStringBetween(start, end).toUTF8String(out.back());
    }
    return out.size();
}

void EnglishSentences_IcuLowerCaseAndSplit(benchmark::State& state) {
    const Corpus& c = corpus();
    UErrorCode status = U_ZERO_ERROR;
    const std::unique_ptr<icu::BreakIterator> words(
        icu::BreakIterator::createWordInstance(icu::Locale::getEnglish(), status));
    if (U_FAILURE(status)) {
        state.SkipWithError("ICU has no English word-break iterator");
        return;
    }
    std::vector<std::string> pieces;
    size_t wordCount = 0;
    for (auto _ : state) {
        icuSeconds = veve::bench::best_seconds(rounds, [&] {
            wordCount = 0;
            for (const auto& sentence : c.sentences) {
                wordCount += lower_case_and_split(sentence, *words, pieces);
                benchmark::DoNotOptimize(pieces.data());
            }
        });
    }
    state.counters["words"] = static_cast<double>(wordCount);
    state.counters["us_per_sentence"] = *icuSeconds * 1e6 / static_cast<double>(c.sentences.size());
}

// The goal: a sentence costs at most 1.3 times its spans' chain calls. The ICU baseline is
// reported beside it.
void EnglishSentences_Ratio(benchmark::State& state) {
    for (auto _ : state) {
    }
    if (sentenceSeconds && chainSeconds) {
        state.counters["sentence_s"] = *sentenceSeconds;
        state.counters["span_chain_s"] = *chainSeconds;
        state.counters["ratio"] = *sentenceSeconds / *chainSeconds;
    }
    if (sentenceSeconds && icuSeconds) {
        state.counters["icu_split_s"] = *icuSeconds;
        state.counters["sentence_over_icu_split"] = *sentenceSeconds / *icuSeconds;
    }
}

}  // namespace

BENCHMARK(EnglishSentences_FirstUseMemory)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(EnglishSentences_Search)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(EnglishSentences_BareSpanChain)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(EnglishSentences_IcuLowerCaseAndSplit)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(EnglishSentences_Ratio)->Iterations(1);

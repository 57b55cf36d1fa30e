/*
 * Times a corpus of sentences three ways and registers the benchmarks that report the results. One
 * helper does the ICU lower-casing and splitting, both for the registered benchmark and for
 * callers that want only that figure. The registered benchmarks of one set share a single record
 * of timings: the search, chain and ICU runs each fill their own slot, and the ratio run only
 * reads them. The ratios therefore depend on the registration order and on which benchmarks were
 * selected to run.
 */
#include "SentenceBenchmarks.h"

#include "BenchSupport.h"

#include <benchmark/benchmark.h>
#include <unicode/brkiter.h>
#include <unicode/locid.h>
#include <unicode/unistr.h>

#include <memory>
#include <optional>

namespace veve::bench {
namespace {

constexpr int rounds = 20;

// Seconds for one pass over the whole corpus, the best of the rounds. A slot stays empty until its
// benchmark has run.
struct Timings {
    std::optional<double> sentence;
    std::optional<double> chain;
    std::optional<double> icu;
};

// The sentence lower-cased and cut into its words by ICU (full lower-casing for English, then
// the word-break iterator, every word copied out as UTF-8): the least a sentence pass over the
// text has to do. Returns the number of words.
size_t lower_case_and_split(const std::string& sentence, icu::BreakIterator& words, std::vector<std::string>& out) {
    icu::UnicodeString text = icu::UnicodeString::fromUTF8(sentence);
    text.toLower(icu::Locale::getEnglish());
    // The iterator refers to this text instead of copying it, so lower-casing has to come first:
    // it can change the length, and the boundaries index the lowered text.
    words.setText(text);
    out.clear();
    // An empty sentence has no boundary after the first, so the loop is skipped and the count is
    // 0. "it's 5 pm" has boundaries 0, 4, 5, 6, 7 and 9 and gives three words.
    for (int32_t start = words.first(), end = words.next(); end != icu::BreakIterator::DONE;
         start = end, end = words.next()) {
        if (words.getRuleStatus() == UBRK_WORD_NONE) continue;  // spaces and punctuation
        out.emplace_back();
        // The temporary substring shares the text's buffer, and the conversion appends, hence the
        // fresh empty string added just before.
        text.tempSubStringBetween(start, end).toUTF8String(out.back());
    }
    return out.size();
}

}  // namespace

// The parameter hides the file's constant of the same name, so the caller's count applies here.
std::optional<double> icu_lower_case_and_split_seconds(const std::vector<std::string>& sentences, int rounds) {
    UErrorCode status = U_ZERO_ERROR;
    const std::unique_ptr<icu::BreakIterator> words(icu::BreakIterator::createWordInstance(icu::Locale::getEnglish(), status));
    if (U_FAILURE(status)) return std::nullopt;
    std::vector<std::string> pieces;
    return best_seconds(rounds, [&] {
        for (const auto& sentence : sentences) {
            lower_case_and_split(sentence, *words, pieces);
            benchmark::DoNotOptimize(pieces.data());
        }
    });
}

void register_sentence_benchmarks(const SentenceBenchmarks& b) {
    // The callbacks run after this function has returned, so each holds its own copy of the shared
    // pointer and, where it needs one, of the description.
    auto timings = std::make_shared<Timings>();

    benchmark::RegisterBenchmark((b.name + "_FirstUseMemory").c_str(), [b](benchmark::State& state) {
        const std::vector<std::string> sentences = b.read_sentences();
        // Taken once the sentences are in memory, so that the growth leaves out reading the
        // corpus.
        const double before = resident_kilobytes();
        for (auto _ : state) {
            for (const auto& sentence : sentences) b.normalize_sentence(sentence);
        }
        const double after = resident_kilobytes();
        state.counters["rss_before_kb"] = before;
        state.counters["rss_after_first_use_kb"] = after;
        state.counters["rss_first_use_growth_kb"] = after - before;
    })->Iterations(1)->Unit(benchmark::kMillisecond);

    benchmark::RegisterBenchmark((b.name + "_Search").c_str(), [b, timings](benchmark::State& state) {
        // Fetched before the timed rounds, which keeps the listing of the spans out of the
        // measurement.
        const SentenceCorpus& c = b.corpus();
        for (auto _ : state) {
            timings->sentence = best_seconds(rounds, [&] {
                for (const auto& sentence : c.sentences) b.normalize_sentence(sentence);
            });
        }
        const double count = static_cast<double>(c.sentences.size());
        state.counters["sentences"] = count;
        state.counters["sentences_per_s"] = count / *timings->sentence;
        // With 200 sentences and a best pass of 0.01 s, this is 50 microseconds.
        state.counters["us_per_sentence"] = *timings->sentence * 1e6 / count;
    })->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

    benchmark::RegisterBenchmark((b.name + "_BareSpanChain").c_str(), [b, timings](benchmark::State& state) {
        const SentenceCorpus& c = b.corpus();
        for (auto _ : state) {
            timings->chain = best_seconds(rounds, [&] {
                if (b.ask_listed_span) {
                    for (size_t i = 0; i < c.spans.size(); ++i) b.ask_listed_span(i);
                } else {
                    for (const auto& span : c.spans) b.ask_span(span);
                }
            });
        }
        state.counters["spans"] = static_cast<double>(c.spans.size());
        // Divided by sentences, not spans, so that it compares directly with the search's figure.
        state.counters["us_per_sentence"] = *timings->chain * 1e6 / static_cast<double>(c.sentences.size());
        state.counters["us_per_span"] = *timings->chain * 1e6 / static_cast<double>(c.spans.size());
    })->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

    benchmark::RegisterBenchmark((b.name + "_IcuLowerCaseAndSplit").c_str(), [b, timings](benchmark::State& state) {
        const SentenceCorpus& c = b.corpus();
        UErrorCode status = U_ZERO_ERROR;
        const std::unique_ptr<icu::BreakIterator> words(
            icu::BreakIterator::createWordInstance(icu::Locale::getEnglish(), status));
        // Returning here leaves the ICU slot empty, and the ratio run then omits its ICU counters.
        if (U_FAILURE(status)) {
            state.SkipWithError("ICU has no English word-break iterator");
            return;
        }
        std::vector<std::string> pieces;
        size_t wordCount = 0;
        for (auto _ : state) {
            timings->icu = best_seconds(rounds, [&] {
                // Reset in each round, so the counter reports the words of one pass and not of all
                // 20.
                wordCount = 0;
                for (const auto& sentence : c.sentences) {
                    wordCount += lower_case_and_split(sentence, *words, pieces);
                    benchmark::DoNotOptimize(pieces.data());
                }
            });
        }
        state.counters["words"] = static_cast<double>(wordCount);
        state.counters["us_per_sentence"] = *timings->icu * 1e6 / static_cast<double>(c.sentences.size());
    })->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

    // The goal: a sentence costs at most 1.3 times its spans' chain calls. The ICU baseline is
    // reported beside it.
    benchmark::RegisterBenchmark((b.name + "_Ratio").c_str(), [timings](benchmark::State& state) {
        // Nothing is timed here, but the library expects the state loop to be run through.
        for (auto _ : state) {
        }
        // A filter can leave out either run. The counters are then missing, and no empty slot is
        // read.
        if (timings->sentence && timings->chain) {
            state.counters["sentence_s"] = *timings->sentence;
            state.counters["span_chain_s"] = *timings->chain;
            state.counters["ratio"] = *timings->sentence / *timings->chain;
        }
        if (timings->sentence && timings->icu) {
            state.counters["icu_split_s"] = *timings->icu;
            state.counters["sentence_over_icu_split"] = *timings->sentence / *timings->icu;
        }
    })->Iterations(1);
}

}  // namespace veve::bench

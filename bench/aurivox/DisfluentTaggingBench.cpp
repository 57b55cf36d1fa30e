// Spoken-to-written normalisation of transcript-like utterances, with the part-of-speech tagger
// deciding whether "percent", "dot", "dash" and the other ambiguous words are content words: per
// utterance, the median and the longest time of the masking alone (the tagging) and of the whole
// sentence normalisation through TextNormalizer, over 1,000 generated utterances of 5 to 80
// words, disfluent as transcripts are ("so um we we said the the growth was like five percent").
// The goal: the longest utterance under 50 ms.
//
//   build/bench/bench/aurivox/aurivox_bench --benchmark_filter=DisfluentUtterances
//
// Every utterance is timed once, after one warm-up call that loads the tagger's dictionary and
// the library's grammars.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <iterator>
#include <random>
#include <string>
#include <vector>

#include "aurivox/itn/TextNormalizer.h"

namespace {

// Utterances of 5 to 80 words, as a recogniser writes speech: fillers, repeated words and
// restarts, spoken numbers, and now and then one of the ambiguous words in either use.
std::vector<std::string> utterances(std::size_t count) {
    static const std::vector<std::string> words = {
        "we",     "said",    "the",      "growth",  "was",     "about",   "so",       "and",    "then",   "it",
        "is",     "going",   "to",       "be",      "a",       "lot",     "of",       "people", "think",  "that",
        "our",    "numbers", "quarter",  "revenue", "team",    "meeting", "next",     "week",   "really", "good",
        "I",      "mean",    "they",     "were",    "not",     "sure",    "if",       "this",   "time",   "last",
        "year",   "budget",  "plan",     "email",   "send",    "me",      "at",       "com",    "call",   "back"};
    static const std::vector<std::string> fillers = {"um", "uh", "like", "you know", "I mean", "sort of", "okay", "right"};
    static const std::vector<std::string> numbers = {"five",    "twenty", "three hundred", "two thousand",
                                                     "fifteen", "one",    "forty two",     "nineteen ninety"};
    static const std::vector<std::string> ambiguous = {
        "five percent",      "a period of time",  "add a dash of salt", "john dot smith at gmail dot com",
        "slash",             "plus",              "a colon",            "the hash",
        "the pipe is broken", "dash home",        "ten percent",        "that period",
        "two plus two",      "dot",               "dash",               "percent"};
    std::mt19937 random(20251219);
    std::vector<std::string> out;
    out.reserve(count);
    for (std::size_t i = 0; i < count; ++i) {
        const std::size_t length = 5 + random() % 76;
        std::vector<std::string> pieces;
        std::size_t counted = 0;
        const auto add = [&](std::string piece) {
            counted += static_cast<std::size_t>(std::count(piece.begin(), piece.end(), ' ')) + 1;
            pieces.push_back(std::move(piece));
        };
        while (counted < length) {
            const unsigned roll = random() % 100;
            if (roll < 12) {
                add(fillers[random() % fillers.size()]);
            } else if (roll < 20 && !pieces.empty()) {
                add(pieces.back());  // a repeated word or phrase
            } else if (roll < 28) {
                add(numbers[random() % numbers.size()]);
            } else if (roll < 34) {
                add(ambiguous[random() % ambiguous.size()]);
            } else {
                add(words[random() % words.size()]);
            }
        }
        std::string text;
        for (const auto& piece : pieces) {
            if (!text.empty()) text += ' ';
            text += piece;
        }
        out.push_back(std::move(text));
    }
    return out;
}

struct Spread {
    double median = 0;
    double maximum = 0;
};

template <typename Call>
Spread millisecondsPerUtterance(const std::vector<std::string>& texts, Call call) {
    std::vector<double> times;
    times.reserve(texts.size());
    for (const auto& text : texts) {
        const auto start = std::chrono::steady_clock::now();
        call(text);
        times.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
    }
    std::sort(times.begin(), times.end());
    return {times[times.size() / 2], times.back()};
}

void DisfluentUtterances_TaggingAndNormalisation(benchmark::State& state) {
    const std::vector<std::string> texts = utterances(1000);
    const aurivox::TextNormalizer& normalizer = aurivox::TextNormalizer::shared();
    normalizer.normalizeSentence("so we said five percent and add a dash of salt");
    Spread masking, sentence;
    std::size_t masked = 0;
    for (auto _ : state) {
        masking = millisecondsPerUtterance(texts, [&](const std::string& text) {
            masked += normalizer.maskAmbiguousWords(text).restore.size();
        });
        sentence = millisecondsPerUtterance(texts, [&](const std::string& text) {
            benchmark::DoNotOptimize(normalizer.normalizeSentence(text));
        });
    }
    state.counters["utterances"] = static_cast<double>(texts.size());
    state.counters["words_masked"] = static_cast<double>(masked);
    state.counters["mask_median_ms"] = masking.median;
    state.counters["mask_max_ms"] = masking.maximum;
    state.counters["sentence_median_ms"] = sentence.median;
    state.counters["sentence_max_ms"] = sentence.maximum;
}

}  // namespace

BENCHMARK(DisfluentUtterances_TaggingAndNormalisation)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();

// One rescoring pass of the vocabulary rescorer over a long transcript: the term-centric pass
// with its constrained-CTC decisions, over log-probabilities written by the benchmark, for a
// small vocabulary (10 terms: the spotter-anchored rescue runs over the whole matrix) and a
// larger one (100 terms: no rescue), at two transcript lengths.
//
//   build/bench/bench/aurivox/aurivox_bench --benchmark_filter=RescoringPass
//
// Words and terms come from Debian's American English word list (wamerican), picked with a
// fixed seed. One word in twenty is a term recognized with one letter changed while the frames
// hear the term; every other word is heard as recognized. Every token (the word mark and
// each letter) is heard in a frame of its own followed by a silent one, at 40 ms a frame.
// Counters: "words", "audio_min" (minutes the frames stand for), "candidates" (decisions made
// on the audio), "replaced", and "us_per_candidate", the pass's time over its decisions. Each
// decision searches only its own span plus the margin, so this stays roughly flat as the
// transcript grows. With 10 terms most candidates come from the rescue (single-letter tokens
// let a term align loosely almost anywhere), which also spots every term over all frames; with
// 100 terms the text search over terms × words dominates. On the machine this was written on:
// about 100 us a candidate with 10 terms, 750-950 with 100.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "aurivox/asr/parakeet/slidingwindow/customvocabulary/ContextBiasingConstants.h"
#include "aurivox/asr/parakeet/slidingwindow/customvocabulary/rescorer/VocabularyRescorer.h"
#include "platform/foundation/FileIO.h"
#include "platform/foundation/Json.h"
#include "support/TempDir.h"

namespace {

using namespace aurivox;
using platform::foundation::Json;

constexpr double frameSeconds = 0.04;
constexpr int markId = 0;  // "▁"; the letters a-z are 1 ... 26, "<unk>" 27
constexpr int blankId = 28;
constexpr int columns = 29;

std::vector<std::string> wordList() {
    std::ifstream in("/usr/share/dict/american-english");
    std::vector<std::string> words;
    for (std::string line; std::getline(in, line);) {
        if (line.size() < 3) continue;
        if (std::all_of(line.begin(), line.end(), [](char c) { return c >= 'a' && c <= 'z'; })) words.push_back(line);
    }
    return words;
}

// A tokenizer.json of single letters: every character is a token of its own.
CtcTokenizer letterTokenizer(const std::filesystem::path& folder) {
    Json vocab = Json::object();
    vocab["\u2581"] = markId;
    for (char letter = 'a'; letter <= 'z'; ++letter) vocab[std::string(1, letter)] = 1 + (letter - 'a');
    vocab["<unk>"] = 27;
    const Json description = {{"version", "1.0"},
                              {"added_tokens", Json::array({{{"id", 27}, {"content", "<unk>"}}})},
                              {"model", {{"type", "BPE"}, {"vocab", vocab}, {"merges", Json::array()}}}};
    platform::foundation::FileIO::write(folder / "tokenizer.json", description.dump());
    return CtcTokenizer::load(folder);
}

struct Recording {
    std::string transcript;
    std::vector<TokenTiming> tokens;
    CtcKeywordSpotter::LogProbs logProbs;
    std::vector<CustomVocabularyTerm> terms;
};

std::vector<float> rowHearing(int id) {
    std::vector<float> row(columns, -20.0f);
    row[static_cast<std::size_t>(id)] = 0.0f;
    return row;
}

Recording recording(const CtcTokenizer& tokenizer, std::size_t wordCount, std::size_t termCount) {
    std::vector<std::string> words = wordList();
    std::mt19937 random(20241216);
    std::shuffle(words.begin(), words.end(), random);
    Recording made;
    for (std::size_t i = 0; i < termCount; ++i)
        made.terms.emplace_back(words[i], std::nullopt, std::nullopt, std::nullopt, tokenizer.encode(words[i]));
    std::uniform_int_distribution<std::size_t> anyWord(termCount, words.size() - 1);
    std::uniform_int_distribution<std::size_t> anyTerm(0, termCount - 1);
    std::uniform_int_distribution<int> kind(0, 19);
    std::uniform_int_distribution<int> letter('a', 'z');
    for (std::size_t w = 0; w < wordCount; ++w) {
        std::string heard = words[anyWord(random)];
        std::string recognized = heard;
        if (kind(random) == 0) {
            heard = words[anyTerm(random)];
            recognized = heard;
            recognized[std::uniform_int_distribution<std::size_t>(0, recognized.size() - 1)(random)] =
                static_cast<char>(letter(random));
        }
        made.logProbs.push_back(rowHearing(blankId));
        const double start = static_cast<double>(made.logProbs.size()) * frameSeconds;
        for (const int id : tokenizer.encode(heard)) {
            made.logProbs.push_back(rowHearing(id));
            made.logProbs.push_back(rowHearing(blankId));
        }
        const double end = static_cast<double>(made.logProbs.size()) * frameSeconds;
        made.tokens.push_back({"\u2581" + recognized, static_cast<int>(w), start, end, 0.9f});
        if (!made.transcript.empty()) made.transcript += ' ';
        made.transcript += recognized;
    }
    made.logProbs.push_back(rowHearing(blankId));
    return made;
}

void RescoringPass(benchmark::State& state) {
    const auto wordCount = static_cast<std::size_t>(state.range(0));
    const auto termCount = static_cast<std::size_t>(state.range(1));
    mirelo::testing::TempDir folder;
    const CtcTokenizer tokenizer = letterTokenizer(folder.path());
    const Recording heard = recording(tokenizer, wordCount, termCount);
    const VocabularyRescorer rescorer(CtcKeywordSpotter(CtcModels{}, blankId),
                                      CustomVocabularyContext(heard.terms, 0.5f, -12.0f, 0.52f, 0.54f, 3), tokenizer,
                                      false, false, std::nullopt, 3,
                                      VocabularyRescorer::Config(true, 3, 1, 2.0f, 0.0f, 0.0f, true));
    // The thresholds the boosting session passes: the larger floor, the size class's weight.
    const auto sizeClass = ContextBiasingConstants::rescorerConfig(static_cast<int>(termCount));
    const float minSimilarity = std::max(0.52f, sizeClass.minSimilarity);
    const float cbw = sizeClass.cbw;

    std::size_t replaced = 0;
    double seconds = 0;
    for (auto _ : state) {
        const auto started = std::chrono::steady_clock::now();
        const auto output = rescorer.ctcTokenRescore(heard.transcript, heard.tokens, heard.logProbs, frameSeconds,
                                                     cbw, 0.5, minSimilarity);
        replaced = output.replacements.size();
        benchmark::DoNotOptimize(output.text.data());
        seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    }
    const std::size_t candidates = rescorer
                                       .ctcTokenEvaluateCandidates(heard.transcript, heard.tokens, heard.logProbs,
                                                                   frameSeconds, cbw, 0.5, minSimilarity)
                                       .candidates.size();
    state.counters["words"] = static_cast<double>(wordCount);
    state.counters["audio_min"] = static_cast<double>(heard.logProbs.size()) * frameSeconds / 60.0;
    state.counters["candidates"] = static_cast<double>(candidates);
    state.counters["replaced"] = static_cast<double>(replaced);
    const double secondsPerPass = seconds / static_cast<double>(state.iterations());
    state.counters["us_per_candidate"] = candidates == 0 ? 0.0 : secondsPerPass * 1e6 / static_cast<double>(candidates);
}

BENCHMARK(RescoringPass)
    ->ArgNames({"words", "terms"})
    ->Args({300, 10})
    ->Args({1500, 10})
    ->Args({300, 100})
    ->Args({1500, 100})
    ->Unit(benchmark::kMillisecond);

}  // namespace

// The vocabulary rescorer's candidate-term search over one hour of transcript (9,000 words)
// against 5,000 terms of Debian's American English word list, through the BK-tree and by
// scanning every term, in the same run, at a minimum similarity of 0.8 and of 0.5.
//
//   build/bench/bench/aurivox/aurivox_bench --benchmark_filter=CandidateTermsHour
//
// The terms are 5,000 words of /usr/share/dict/american-english (wamerican) picked with a
// fixed seed. The transcript draws its words from the whole list; one word in five is a term
// with one character changed, one in twenty a term split in two. Every word is searched with
// up to three following words. The counter "ratio" is tree time over scan time (goal at 0.8:
// at most 0.5); "tree_candidates" and "scan_candidates" count what each mode proposed.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "aurivox/asr/parakeet/slidingwindow/customvocabulary/bktree/BKTree.h"
#include "aurivox/asr/parakeet/slidingwindow/customvocabulary/rescorer/VocabularyRescorer.h"

namespace {

using namespace aurivox;

constexpr std::size_t termCount = 5000;
constexpr std::size_t transcriptWords = 9000;

std::vector<std::string> wordList() {
    std::ifstream in("/usr/share/dict/american-english");
    std::vector<std::string> words;
    for (std::string line; std::getline(in, line);)
        if (!line.empty() && line.find('\'') == std::string::npos) words.push_back(line);
    return words;
}

struct Hour {
    std::vector<CustomVocabularyTerm> terms;
    std::vector<std::string> transcript;  // comparison forms
};

Hour hourOfTranscript() {
    std::vector<std::string> words = wordList();
    std::mt19937 random(20240611);
    std::shuffle(words.begin(), words.end(), random);
    Hour hour;
    for (std::size_t i = 0; i < termCount && i < words.size(); ++i) hour.terms.emplace_back(words[i]);
    std::uniform_int_distribution<std::size_t> anyWord(0, words.size() - 1);
    std::uniform_int_distribution<std::size_t> anyTerm(0, hour.terms.size() - 1);
    std::uniform_int_distribution<int> kind(0, 19);
    std::uniform_int_distribution<int> letter('a', 'z');
    while (hour.transcript.size() < transcriptWords) {
        const int what = kind(random);
        if (what < 4) {
            std::string term = VocabularyRescorer::normalizeForSimilarity(hour.terms[anyTerm(random)].text);
            if (term.empty()) continue;
            term[std::uniform_int_distribution<std::size_t>(0, term.size() - 1)(random)] =
                static_cast<char>(letter(random));
            hour.transcript.push_back(VocabularyRescorer::normalizeForSimilarity(term));
        } else if (what == 4) {
            const std::string term = VocabularyRescorer::normalizeForSimilarity(hour.terms[anyTerm(random)].text);
            if (term.size() < 4) continue;
            const std::size_t cut = term.size() / 2;
            hour.transcript.push_back(term.substr(0, cut));
            hour.transcript.push_back(term.substr(cut));
        } else {
            hour.transcript.push_back(VocabularyRescorer::normalizeForSimilarity(words[anyWord(random)]));
        }
        if (hour.transcript.back().empty()) hour.transcript.pop_back();
    }
    hour.transcript.resize(transcriptWords);
    return hour;
}

VocabularyRescorer rescorerOf(const std::vector<CustomVocabularyTerm>& terms, bool tree) {
    std::optional<BKTree> index;
    if (tree) index.emplace(terms);
    return VocabularyRescorer(CtcKeywordSpotter(CtcModels{}, 1024),
                              CustomVocabularyContext(terms, 0.5f, -12.0f, 0.52f, 0.54f, 3), std::nullopt, false, tree,
                              std::move(index), 3, VocabularyRescorer::Config(true, 3, 1, 2.0f, 0, 0, true));
}

// Seconds to search every word of the transcript; the candidates found are added up.
double searchHour(const VocabularyRescorer& rescorer, const std::vector<std::string>& transcript, float minSimilarity,
                  std::size_t& candidates) {
    const auto started = std::chrono::steady_clock::now();
    for (std::size_t i = 0; i < transcript.size(); ++i) {
        const std::vector<std::string> following(
            transcript.begin() + static_cast<std::ptrdiff_t>(i + 1),
            transcript.begin() + static_cast<std::ptrdiff_t>(std::min(transcript.size(), i + 4)));
        const auto found = rescorer.findCandidateTermsForWord(transcript[i], following, minSimilarity, std::nullopt);
        candidates += found.size();
        benchmark::DoNotOptimize(found.data());
    }
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
}

void CandidateTermsHour(benchmark::State& state) {
    const float minSimilarity = static_cast<float>(state.range(0)) / 100.0f;
    const Hour hour = hourOfTranscript();
    const VocabularyRescorer tree = rescorerOf(hour.terms, true);
    const VocabularyRescorer scan = rescorerOf(hour.terms, false);
    double treeSeconds = 0;
    double scanSeconds = 0;
    std::size_t treeCandidates = 0;
    std::size_t scanCandidates = 0;
    for (auto _ : state) {
        treeSeconds += searchHour(tree, hour.transcript, minSimilarity, treeCandidates);
        scanSeconds += searchHour(scan, hour.transcript, minSimilarity, scanCandidates);
    }
    const double n = static_cast<double>(state.iterations());
    state.counters["tree_s"] = treeSeconds / n;
    state.counters["scan_s"] = scanSeconds / n;
    state.counters["ratio"] = treeSeconds / scanSeconds;
    state.counters["tree_candidates"] = static_cast<double>(treeCandidates) / n;
    state.counters["scan_candidates"] = static_cast<double>(scanCandidates) / n;
}

BENCHMARK(CandidateTermsHour)->Arg(80)->Arg(50)->Iterations(1)->Unit(benchmark::kSecond);

}  // namespace

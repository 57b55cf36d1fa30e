// The Japanese tokenizer (over Debian's full IPADIC) and the whole Japanese front end (over the
// IPADIC-derived test dictionary) per sentence of the tests' sentence set, against MeCab's own
// analyser on the same dictionary and sentences in the same run (goals: the tokenizer at most
// twice MeCab's time, the front end at most three times).
//
//   build/bench/bench/aurivox/aurivox_bench --benchmark_filter='JapaneseFrontEnd'
//
// Timings are the best of three rounds (each 200 passes over the sentences) in the thread's CPU
// time.
#include <benchmark/benchmark.h>
#include <mecab.h>

#include <filesystem>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "aurivox/tts/zezidudod/g2p/japanese/JapaneseG2P.h"
#include "aurivox/tts/zezidudod/g2p/japanese/JapaneseTokenizer.h"
#include "platform/foundation/FileIO.h"
#include "platform/foundation/Json.h"
#include "text-normalisation/BenchSupport.h"

namespace {

namespace fs = std::filesystem;

constexpr int rounds = 3;
// Each round goes over the sentences this many times, so a round lasts long enough to time.
constexpr int passes = 200;
const fs::path data(AURIVOX_MECAB_DATA);
const fs::path fullIpadic("/var/lib/mecab/dic/ipadic-utf8");

std::vector<std::string> sentences() {
    const auto oracle = platform::foundation::JsonText::parse(platform::foundation::FileIO::read(data / "oracle.json"));
    std::vector<std::string> out;
    for (const auto& sentence : oracle.at("ipadic")) out.push_back(sentence.at("text").get<std::string>());
    return out;
}

// MeCab's analyser over one compiled dictionary folder.
class MecabTagger {
public:
    explicit MecabTagger(const fs::path& dictionary)
        : tagger_(mecab_new2(("-d " + dictionary.string()).c_str()), mecab_destroy) {
        if (!tagger_) throw std::runtime_error("MeCab cannot open " + dictionary.string());
    }

    // The analysis as MeCab writes it: one line per word with its feature string.
    std::size_t analyse(const std::string& sentence) const {
        const char* result = mecab_sparse_tostr2(tagger_.get(), sentence.data(), sentence.size());
        return result ? std::char_traits<char>::length(result) : 0;
    }

private:
    std::unique_ptr<mecab_t, void (*)(mecab_t*)> tagger_;
};

template <class Work>
void compare(benchmark::State& state, const std::vector<std::string>& corpus, const MecabTagger& mecab,
             const char* ours, Work work) {
    std::size_t sink = 0;
    double own = 0, reference = 0;
    for (auto _ : state) {
        own = veve::bench::best_seconds(rounds, [&] {
            for (int pass = 0; pass < passes; ++pass)
                for (const auto& sentence : corpus) sink += work(sentence);
        });
        reference = veve::bench::best_seconds(rounds, [&] {
            for (int pass = 0; pass < passes; ++pass)
                for (const auto& sentence : corpus) sink += mecab.analyse(sentence);
        });
    }
    benchmark::DoNotOptimize(sink);
    state.counters["sentences"] = static_cast<double>(corpus.size());
    const double count = static_cast<double>(corpus.size()) * passes;
    state.counters[std::string(ours) + "_us_per_sentence"] = own / count * 1e6;
    state.counters["mecab_us_per_sentence"] = reference / count * 1e6;
    state.counters[std::string(ours) + "_over_mecab"] = own / reference;
}

void JapaneseFrontEnd_TokenizerPerSentence(benchmark::State& state) {
    const auto corpus = sentences();
    const aurivox::JapaneseTokenizer tokenizer{aurivox::JapaneseMecabDictionary(fullIpadic)};
    const MecabTagger mecab(fullIpadic);
    compare(state, corpus, mecab, "tokenizer",
            [&](const std::string& sentence) { return tokenizer.tokenize(sentence).size(); });
}

void JapaneseFrontEnd_FrontEndPerSentence(benchmark::State& state) {
    const auto corpus = sentences();
    aurivox::JapaneseG2P g2p(data / "ipadic");
    const MecabTagger mecab(data / "ipadic");
    compare(state, corpus, mecab, "front_end", [&](const std::string& sentence) { return g2p.phonemize(sentence).size(); });
}

}  // namespace

BENCHMARK(JapaneseFrontEnd_TokenizerPerSentence)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(JapaneseFrontEnd_FrontEndPerSentence)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

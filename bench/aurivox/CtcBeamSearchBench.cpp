// CTC prefix beam search (width 8, 8 token candidates, Debian's phone model as the word
// bigram model) over one hour of 80 ms frames, decoded in 240 pieces of 15 s (188 frames),
// against greedy decoding of the same frames in the same run.
//
//   build/bench/bench/aurivox/aurivox_bench --benchmark_filter=CtcBeamSearchHour
//
// The vocabulary has 1,024 pieces: a word piece "▁<phone>" for each of the phone model's 43
// unigrams, the rest pieces that continue a word; the blank is id 1024. Each frame is a
// log-softmax over random logits, with the blank leading on about two frames of three and a
// piece (a phone two times in three) on the others. The counter "ratio" is beam-search time
// over greedy time (goal: at most 100).
#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "aurivox/asr/parakeet/slidingwindow/ctc/ARPALanguageModel.h"
#include "aurivox/asr/parakeet/slidingwindow/ctc/CtcDecoding.h"

namespace {

using namespace aurivox;

constexpr int pieces = 1024;
constexpr int blankId = pieces;
constexpr int piecesPerHour = 240;
constexpr int framesPerPiece = 188;

CtcVocabulary phoneVocabulary(const ARPALanguageModel& model, std::vector<int>& phoneIds) {
    CtcVocabulary vocabulary;
    int id = 0;
    for (const auto& [phone, entry] : model.unigrams) {
        phoneIds.push_back(id);
        vocabulary[id++] = std::string("\u2581").append(phone);
    }
    for (; id < pieces; ++id) vocabulary[id] = std::string("p").append(std::to_string(id));
    return vocabulary;
}

std::vector<CtcLogProbs> hourOfFrames(const std::vector<int>& phoneIds) {
    std::mt19937 random(20240611);
    std::normal_distribution<float> logit(0.0f, 1.0f);
    std::uniform_int_distribution<int> anyPiece(0, pieces - 1);
    std::uniform_int_distribution<int> anyPhone(0, static_cast<int>(phoneIds.size()) - 1);
    std::uniform_int_distribution<int> third(0, 2);
    std::vector<CtcLogProbs> hour(piecesPerHour);
    for (auto& piece : hour) {
        piece.resize(framesPerPiece);
        for (auto& frame : piece) {
            frame.resize(pieces + 1);
            for (float& value : frame) value = logit(random);
            const int kind = third(random);
            const int leader = kind < 2 && third(random) < 2 ? blankId
                               : kind < 2                   ? phoneIds[static_cast<std::size_t>(anyPhone(random))]
                                                            : anyPiece(random);
            frame[static_cast<std::size_t>(leader)] += 6.0f;
            float sum = 0.0f;
            for (const float value : frame) sum += std::exp(value);
            const float logSum = std::log(sum);
            for (float& value : frame) value -= logSum;
        }
    }
    return hour;
}

void CtcBeamSearchHour(benchmark::State& state) {
    const ARPALanguageModel model =
        ARPALanguageModel::load(std::filesystem::path(AURIVOX_PHONE_LM) / "phone.arpa");
    std::vector<int> phoneIds;
    const CtcVocabulary vocabulary = phoneVocabulary(model, phoneIds);
    const std::vector<CtcLogProbs> hour = hourOfFrames(phoneIds);

    double beamSeconds = 0;
    double greedySeconds = 0;
    std::size_t characters = 0;
    for (auto _ : state) {
        const auto started = std::chrono::steady_clock::now();
        for (const auto& piece : hour) {
            const std::string text = ctcBeamSearch(piece, vocabulary, &model, 8, 0.5f, 1.0f, blankId, 8);
            characters += text.size();
            benchmark::DoNotOptimize(text.data());
        }
        const auto searched = std::chrono::steady_clock::now();
        for (const auto& piece : hour) {
            const std::string text = ctcGreedyDecode(piece, vocabulary, blankId);
            benchmark::DoNotOptimize(text.data());
        }
        const auto greedy = std::chrono::steady_clock::now();
        beamSeconds += std::chrono::duration<double>(searched - started).count();
        greedySeconds += std::chrono::duration<double>(greedy - searched).count();
    }
    const double n = static_cast<double>(state.iterations());
    state.counters["beam_s"] = beamSeconds / n;
    state.counters["greedy_s"] = greedySeconds / n;
    state.counters["ratio"] = beamSeconds / greedySeconds;
    state.counters["text_chars"] = static_cast<double>(characters) / n;
}

BENCHMARK(CtcBeamSearchHour)->Iterations(3)->Unit(benchmark::kSecond);

}  // namespace

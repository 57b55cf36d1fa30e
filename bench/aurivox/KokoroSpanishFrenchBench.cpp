// The Kokoro engine's Spanish and French front ends per sentence, each over a lexicon that holds
// every word of its corpus (the Spanish corpus, and a fixed French one), against splitting the
// same sentences at blanks with one hash lookup per word in the same lexicon, in the same run
// (goal: at most 30 times as long). The French lexicon covers its corpus, so no fallback runs.
//
//   build/bench/bench/aurivox/aurivox_bench --benchmark_filter='KokoroSpanishFrench'
//
// Timings are the best of three rounds in the thread's CPU time.
#include <benchmark/benchmark.h>

#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "aurivox/tts/zezidudod/g2p/ZeziduDodLexicon.h"
#include "aurivox/tts/zezidudod/g2p/french/FrenchG2P.h"
#include "aurivox/tts/zezidudod/g2p/french/FrenchPhonology.h"
#include "aurivox/tts/zezidudod/g2p/spanish/SpanishG2P.h"
#include "aurivox/tts/zezidudod/g2p/spanish/SpanishWordPhonology.h"
#include "platform/foundation/Text.h"
#include "text-normalisation/BenchSupport.h"

namespace {

using aurivox::ZeziduDodLexicon;
using platform::foundation::Text;

constexpr int rounds = 3;

const std::vector<std::string>& frenchSentences() {
    static const std::vector<std::string> sentences{
        "Bonjour, je m'appelle Claire et j'habite à Paris depuis trois ans.",
        "Les enfants jouent dans le jardin pendant que leurs parents préparent le dîner.",
        "Est-ce que tu veux venir au cinéma avec nous ce soir ?",
        "Il fait très beau aujourd'hui, mais demain il va pleuvoir.",
        "Nous avons visité le musée du Louvre et la tour Eiffel.",
        "Tout le monde sait que la SNCF a des trains rapides.",
        "Puisqu'il est tard, nous rentrons à la maison.",
        "Mon ami a acheté une voiture rouge la semaine dernière.",
        "Le professeur explique la leçon aux élèves attentifs.",
        "Parce que la réunion commence à neuf heures, partons tôt.",
        "Qu'est-ce qu'on mange ce soir ? Des pâtes ou du poisson ?",
        "Les grands arbres de la forêt perdent leurs feuilles en automne.",
        "Dis-moi ce que tu penses de ce livre, s'il te plaît.",
        "Elle parle français, anglais et espagnol couramment.",
        "Après le travail, ils vont souvent au café du coin.",
        "La ville est belle quand les lumières s'allument le soir.",
    };
    return sentences;
}

// Every word of the sentences, as the front end looks it up, with its own letters as phonemes.
template <class Tokens>
ZeziduDodLexicon coveringLexicon(const std::vector<std::string>& sentences, Tokens tokens) {
    ZeziduDodLexicon lexicon;
    for (const auto& sentence : sentences) {
        for (const auto& word : tokens(sentence)) {
            const auto lower = Text::lowercased(word);
            lexicon.lower.emplace(lower, lower);
            // And each piece between hyphens and apostrophes: elided and compound words.
            for (std::size_t at = 0, next; at <= lower.size(); at = next + 1) {
                next = lower.find_first_of("-'", at);
                if (next == std::string::npos) next = lower.size();
                if (next > at) lexicon.lower.emplace(lower.substr(at, next - at), lower.substr(at, next - at));
            }
        }
    }
    return lexicon;
}

std::vector<std::string> spanishWords(const std::string& sentence) {
    std::vector<std::string> words;
    for (const auto& token : aurivox::SpanishG2P::tokenize(sentence))
        if (token.isWord) words.push_back(token.text);
    return words;
}

std::vector<std::string> frenchWords(const std::string& sentence) {
    std::vector<std::string> words;
    for (const auto& token : aurivox::FrenchPhonology::tokenize(sentence))
        if (token.isWord) words.push_back(token.text);
    return words;
}

// The baseline: the sentence cut at blanks, each piece looked up once in the lower-case map.
std::size_t splitAndLookUp(const std::string& sentence, const ZeziduDodLexicon& lexicon) {
    std::size_t found = 0;
    std::size_t start = 0;
    while (start <= sentence.size()) {
        std::size_t end = sentence.find(' ', start);
        if (end == std::string::npos) end = sentence.size();
        if (end > start && lexicon.lower.find(sentence.substr(start, end - start)) != lexicon.lower.end()) ++found;
        start = end + 1;
    }
    return found;
}

template <class Phonemize>
void compare(benchmark::State& state, const std::vector<std::string>& sentences, const ZeziduDodLexicon& lexicon,
             Phonemize phonemize) {
    std::size_t sink = 0;
    double frontEnd = 0, baseline = 0;
    for (auto _ : state) {
        frontEnd = veve::bench::best_seconds(rounds, [&] {
            for (const auto& sentence : sentences) sink += phonemize(sentence).size();
        });
        baseline = veve::bench::best_seconds(rounds, [&] {
            for (const auto& sentence : sentences) sink += splitAndLookUp(sentence, lexicon);
        });
    }
    benchmark::DoNotOptimize(sink);
    const double count = static_cast<double>(sentences.size());
    state.counters["sentences"] = count;
    state.counters["front_end_us_per_sentence"] = frontEnd / count * 1e6;
    state.counters["split_lookup_us_per_sentence"] = baseline / count * 1e6;
    state.counters["front_end_over_split_lookup"] = frontEnd / baseline;
}

void KokoroSpanishFrench_SpanishPerSentence(benchmark::State& state) {
    const auto sentences = veve::bench::spanish_sentences();
    const auto lexicon = coveringLexicon(sentences, spanishWords);
    compare(state, sentences, lexicon,
            [&](const std::string& sentence) { return aurivox::SpanishG2P::phonemize(sentence, lexicon); });
}

void KokoroSpanishFrench_FrenchPerSentence(benchmark::State& state) {
    const auto& sentences = frenchSentences();
    const auto lexicon = coveringLexicon(sentences, frenchWords);
    aurivox::FrenchG2P french(lexicon, [](const std::string& word, const std::stop_token&) -> std::optional<std::string> {
        throw std::logic_error("the corpus needs no fallback, yet it was asked for " + word);
    });
    compare(state, sentences, lexicon, [&](const std::string& sentence) { return french.phonemize(sentence); });
}

}  // namespace

BENCHMARK(KokoroSpanishFrench_SpanishPerSentence)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(KokoroSpanishFrench_FrenchPerSentence)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

// The Kokoro engine's English path over the CMU lexicon cache made from Debian's festlex-cmu:
// - the English phonemizer per sentence of the shared English corpus (the sentences whose every
//   word the lexicon holds), against splitting the same sentences at blanks with one hash
//   lookup per word in the same run (goal: at most 10 times as long);
// - the manager's own cost per second of audio outside the model predictions: text
//   normalisation, the phonemizer, encoding, style rows, the synthesizer's arrays and the WAV
//   file (goal: under 1 % of the audio's length).
//
//   build/bench/bench/aurivox/aurivox_bench --benchmark_filter='KokoroEnglish'
//
// The stand-in stages give two frames of 600 samples per token. Timings are the best of three
// rounds; the phonemizer and its baseline are timed in the thread's CPU time.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "aurivox/modelnames/ZeziduDod.h"
#include "aurivox/shared/AudioWAV.h"
#include "aurivox/tts/shared/EnglishTextNormalizer.h"
#include "aurivox/tts/shared/LexiconAssetCache.h"
#include "aurivox/tts/zezidudod/ZeziduDodManager.h"
#include "aurivox/tts/zezidudod/g2p/english/ZeziduDodEnglishPhonemizer.h"
#include "aurivox/tts/zezidudod/pipeline/ZeziduDodVoicePack.h"
#include "platform/foundation/FileIO.h"
#include "platform/foundation/Json.h"
#include "platform/foundation/Text.h"
#include "support/ScopedEnv.h"
#include "support/TempDir.h"
#include "text-normalisation/BenchSupport.h"

namespace {

namespace fs = std::filesystem;
using aurivox::ZeziduDodEnglishPhonemizer;
using platform::foundation::FileIO;
using platform::foundation::Text;

constexpr int rounds = 3;

fs::path cmu() { return fs::path(AURIVOX_CMU_LEXICON); }

std::set<std::string> vocabularySymbols() {
    std::set<std::string> symbols;
    const auto vocab = platform::foundation::JsonText::parse(FileIO::read(cmu() / "vocab.json"));
    for (const auto& [symbol, id] : vocab.items()) symbols.insert(symbol);
    return symbols;
}

// The phonemizer as the manager builds it from the CMU cache.
const ZeziduDodEnglishPhonemizer& phonemizer() {
    static const ZeziduDodEnglishPhonemizer instance = [] {
        aurivox::LexiconAssetCache cache;
        const auto symbols = vocabularySymbols();
        cache.ensureLoaded(cmu(), symbols);
        auto maps = cache.lexicons();
        ZeziduDodEnglishPhonemizer built;
        built.wordToPhonemes = std::move(maps.word);
        built.caseSensitiveWordToPhonemes = std::move(maps.caseSensitive);
        for (const auto& symbol : symbols) {
            const char32_t first = Text::scalars(symbol).front();
            if (!Text::isLetter(first) && !Text::isNumber(first) && !Text::isWhitespace(first)) {
                built.allowedPunctuation.insert(symbol);
            }
        }
        return built;
    }();
    return instance;
}

bool covered(const std::string& sentence) {
    const auto& lower = phonemizer().wordToPhonemes;
    for (const auto& token : ZeziduDodEnglishPhonemizer::splitWords(sentence)) {
        const char32_t first = Text::scalars(token).front();
        if (Text::characterCount(token) == 1 && !Text::isLetter(first) && !Text::isNumber(first)) continue;
        const auto found = lower.find(ZeziduDodEnglishPhonemizer::normalizeKey(token));
        if (found == lower.end() || found->second.empty()) return false;
    }
    return true;
}

// The corpus sentences whose every word the lexicon holds, so no word needs the neural model.
const std::vector<std::string>& coveredSentences() {
    static const std::vector<std::string> sentences = [] {
        std::vector<std::string> kept;
        for (const auto& sentence : veve::bench::english_sentences()) {
            if (covered(sentence)) kept.push_back(sentence);
        }
        return kept;
    }();
    return sentences;
}

std::optional<std::vector<std::string>> noFallback(const std::string&);

// Those that stay covered once normalised and fit one synthesis (510 phoneme scalars).
const std::vector<std::string>& speakableSentences() {
    static const std::vector<std::string> sentences = [] {
        std::vector<std::string> kept;
        for (const auto& sentence : coveredSentences()) {
            const std::string normalized = aurivox::EnglishTextNormalizer::normalizeForFrontend(sentence);
            if (!covered(normalized)) continue;
            if (Text::scalars(phonemizer().phonemize(normalized, noFallback)).size() <= 510) kept.push_back(sentence);
        }
        return kept;
    }();
    return sentences;
}

std::optional<std::vector<std::string>> noFallback(const std::string&) { return std::nullopt; }

// The baseline: the sentence cut at blanks, each piece looked up once in the lower-case map.
std::size_t splitAndLookUp(const std::string& sentence, const ZeziduDodEnglishPhonemizer::WordMap& lower) {
    std::size_t found = 0;
    std::size_t start = 0;
    while (start <= sentence.size()) {
        std::size_t end = sentence.find(' ', start);
        if (end == std::string::npos) end = sentence.size();
        if (end > start && lower.find(sentence.substr(start, end - start)) != lower.end()) ++found;
        start = end + 1;
    }
    return found;
}

void KokoroEnglish_PhonemizerPerSentence(benchmark::State& state) {
    const auto& sentences = coveredSentences();
    const auto& english = phonemizer();
    std::size_t sink = 0;
    double phonemize = 0, baseline = 0;
    for (auto _ : state) {
        phonemize = veve::bench::best_seconds(rounds, [&] {
            for (const auto& sentence : sentences) sink += english.phonemize(sentence, noFallback).size();
        });
        baseline = veve::bench::best_seconds(rounds, [&] {
            for (const auto& sentence : sentences) sink += splitAndLookUp(sentence, english.wordToPhonemes);
        });
    }
    benchmark::DoNotOptimize(sink);
    const double count = static_cast<double>(sentences.size());
    state.counters["sentences"] = count;
    state.counters["phonemizer_us_per_sentence"] = phonemize / count * 1e6;
    state.counters["split_lookup_us_per_sentence"] = baseline / count * 1e6;
    state.counters["phonemizer_over_split_lookup"] = phonemize / baseline;
}

// A synthesis cache holding the stand-in stages, the CMU vocabulary and lexicon, and the
// default voice, so the manager fetches nothing.
struct LocalCache {
    mirelo::testing::TempDir temp;
    mirelo::testing::ScopedEnv cache{"XDG_CACHE_HOME", (temp / "cache").string()};
    LocalCache() {
        const fs::path models = temp / "cache" / "aurivox" / "Models";
        const fs::path repo = models / "kokoro-82m-coreml" / "ANE";
        fs::create_directories(repo);
        for (const auto& name : aurivox::ModelNames::ZeziduDod::requiredCoreMLModels()) {
            fs::copy(fs::path(AURIVOX_KOKORO_TEST_MODELS) / "current" / name, repo / name, fs::copy_options::recursive);
        }
        fs::copy_file(cmu() / "vocab.json", repo / "vocab.json");
        FileIO::write(repo / "af_heart.bin",
                      aurivox::ZeziduDodVoicePack(std::vector<float>(aurivox::ZeziduDodVoicePack::floatCount, 0.5f))
                          .binaryData());
        fs::create_directories(models / "kokoro");
        fs::copy_file(cmu() / "us_lexicon_cache.json", models / "kokoro" / "us_lexicon_cache.json");
    }
};

void KokoroEnglish_ManagerOverheadPerAudioSecond(benchmark::State& state) {
    static LocalCache local;
    aurivox::ZeziduDodManager manager(aurivox::ZeziduDodVariant::english, std::nullopt, std::nullopt,
                                      aurivox::ZeziduDodComputeUnits::cpuOnly());
    const auto& sentences = speakableSentences();
    // Loading the models, the lexicon and the grammars is no part of a sentence.
    manager.synthesizeDetailed(sentences.front());
    double best = 1e300, audioSeconds = 0;
    for (auto _ : state) {
        for (int round = 0; round < rounds; ++round) {
            double overheadMs = 0, seconds = 0;
            for (std::size_t i = 0; i < std::min<std::size_t>(sentences.size(), 20); ++i) {
                const auto start = std::chrono::steady_clock::now();
                const auto result = manager.synthesizeDetailed(sentences[i]);
                const auto wav = aurivox::AudioWAV::data(result.samples, result.sampleRate, false);
                benchmark::DoNotOptimize(wav.data());
                const double totalMs =
                    std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
                overheadMs += totalMs - result.timings.totalMs();
                seconds += result.durationSeconds();
            }
            best = std::min(best, overheadMs);
            audioSeconds = seconds;
        }
    }
    state.counters["sentences"] = static_cast<double>(std::min<std::size_t>(sentences.size(), 20));
    state.counters["audio_s"] = audioSeconds;
    state.counters["overhead_ms"] = best;
    state.counters["overhead_ms_per_audio_s"] = best / audioSeconds;
    state.counters["overhead_percent_of_audio"] = best / (audioSeconds * 1000) * 100;
}

}  // namespace

BENCHMARK(KokoroEnglish_PhonemizerPerSentence)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(KokoroEnglish_ManagerOverheadPerAudioSecond)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

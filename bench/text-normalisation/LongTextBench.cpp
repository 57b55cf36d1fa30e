// The sentence calls on long texts, in every language: what a transcript of hours hands them.
//
//   build/bench/bench/text-normalisation/veve_bench --benchmark_filter=LongText
//
// LongText_Inverse_<lang>: spoken to written (veve_normalize_sentence for English,
// veve_normalize_sentence_lang for the others) of the language's spoken corpus sentences written
// one after another into one text of 64 KB, 256 KB and 1 MB; and of one token said again and
// again to 1 MB, for each token of a list that covers the kinds of token the classes treat
// differently (a mark with and without spaces around it, digit, number, scale and connective
// words, a word no class reads; in English also the pronoun "one" after its determiner, whose
// rules look furthest around it). The goals: every call linear in the text's length (the counter
// "per_byte_1mb_over_64kb" at most 1.3, and for the slowest token from 256 KB to 1 MB
// "slowest_token_per_byte_1mb_over_256kb"; a run that grows faster than its length is the slowest
// long before 1 MB) and 1 MB of ordinary text, or of any one token, in under 5 s ("s_1mb" and
// "worst_token_s_1mb"). The label names the slowest token and gives each token's time and growth;
// a token read in a few milliseconds grows by up to about 2 from the caches alone.
//
// LongText_Grammar_<lang>: the grammar normaliser (veve_tn_fst) on the language's written corpus
// sentences written one after another into texts of 10,000 and 100,000 characters: as the
// corpus writes them, a space between ("s_10k", "s_100k"); each sentence a paragraph of its own,
// so that every one ends where the grammars are applied ("ends_"); with the marks that end them
// taken out, so that the whole text is one sentence ("no_ends_"); and the language's spoken
// corpus sentences (numbers in words or numerals), their ends taken out, as one sentence
// ("words_"). And on each of a few tokens said again and again to 100,000 characters. The goals:
// linear (each "per_char_100k_over_10k" at most 1.3) and 100,000 characters in under 1 s,
// ordinary or of one token (each "s_100k", "worst_token_s_100k"); "sentences_100k" counts where
// the ordinary texts are cut.
//
// Each time is the calling thread's processor time of one call (the best of two for the shorter
// texts and for every spoken token), so that the other work of a loaded machine stretches it
// little.
#include "BenchSupport.h"

#include <benchmark/benchmark.h>

#include "fst/driver/sentences.h"
#include "veve.h"

#include <cstdio>
#include <cstring>
#include <functional>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

namespace {

struct LongTextLanguage {
    const char* code;
    std::vector<std::string> (*spoken)();
    std::vector<std::string> (*written)();
    std::vector<std::string> spoken_tokens;   // each said again and again, a space after it or not
    std::vector<std::string> written_tokens;
};

// The size of a text in its units: bytes, or characters (scalars) when `characters`.
size_t units_of(std::string_view text, bool characters) {
    if (!characters) return text.size();
    size_t scalars = 0;
    for (const char c : text) scalars += (static_cast<unsigned char>(c) & 0xC0) != 0x80;
    return scalars;
}

// The sentences one after another, a space (or `between`) between, until the text holds `units`
// of its units.
std::string sentences_to(const std::vector<std::string>& sentences, size_t units, bool characters,
                         std::string_view between = " ") {
    std::string text;
    size_t held = 0;
    for (size_t i = 0; held < units; ++i) {
        const std::string& sentence = sentences[i % sentences.size()];
        if (!text.empty()) {
            text += between;
            held += units_of(between, characters);
        }
        text += sentence;
        held += units_of(sentence, characters);
    }
    return text;
}

// The token written again and again with nothing between (a token that ends in a space is
// spaced so), until the text holds `units` of its units.
std::string token_to(const std::string& token, size_t units, bool characters) {
    const size_t each = units_of(token, characters);
    std::string text;
    for (size_t held = 0; held < units; held += each) text += token;
    return text;
}

using Call = std::function<void(const std::string&)>;

double seconds_of(const Call& call, const std::string& text, int rounds) {
    return veve::bench::best_seconds(rounds, [&] { call(text); });
}

// Each token said again and again to `units` (the best of `rounds`) and to a quarter of that (the
// best of two), timed on its own.
struct TokenTimes {
    std::string slowest;
    double slowest_seconds = 0;
    double slowest_growth = 0;  // its cost per unit at `units` over that in the quarter
    std::string all;            // every token with its time at `units` and its growth, for the label
};

TokenTimes token_times(const Call& call, const std::vector<std::string>& tokens, size_t units, bool characters,
                       int rounds) {
    TokenTimes times;
    for (const std::string& token : tokens) {
        const double seconds = seconds_of(call, token_to(token, units, characters), rounds);
        const double growth = (seconds / 4) / seconds_of(call, token_to(token, units / 4, characters), 2);
        if (seconds > times.slowest_seconds) times = {token, seconds, growth, std::move(times.all)};
        char figures[48];
        std::snprintf(figures, sizeof figures, " %.2f (%.2f)", seconds, growth);
        times.all += (times.all.empty() ? "" : ", ") + veve::bench::shown_token(token) + figures;
    }
    return times;
}

// The slowest of the tokens said again and again to `units`, and its time.
std::pair<std::string, double> slowest_token(const Call& call, const std::vector<std::string>& tokens, size_t units,
                                             bool characters) {
    TokenTimes times = token_times(call, tokens, units, characters, 1);
    return {std::move(times.slowest), times.slowest_seconds};
}

void inverse(benchmark::State& state, const LongTextLanguage& language) {
    const std::string code = language.code;
    const Call call = [code](const std::string& text) {
        char* written = code == "en" ? veve_normalize_sentence(text.c_str())
                                     : veve_normalize_sentence_lang(text.c_str(), code.c_str());
        benchmark::DoNotOptimize(written);
        veve_free_string(written);
    };
    const std::vector<std::string> sentences = language.spoken();
    call(sentences.front());  // the tables the classes build on first use
    constexpr size_t KB = 1024;
    double small = 0, medium = 0, large = 0;
    TokenTimes tokens;
    for (auto _ : state) {
        small = seconds_of(call, sentences_to(sentences, 64 * KB, false), 2);
        medium = seconds_of(call, sentences_to(sentences, 256 * KB, false), 2);
        large = seconds_of(call, sentences_to(sentences, 1024 * KB, false), 1);
        tokens = token_times(call, language.spoken_tokens, 1024 * KB, false, 2);
    }
    state.counters["s_64kb"] = small;
    state.counters["s_256kb"] = medium;
    state.counters["s_1mb"] = large;
    state.counters["per_byte_1mb_over_64kb"] = (large / 16) / small;
    state.counters["worst_token_s_1mb"] = tokens.slowest_seconds;
    state.counters["slowest_token_per_byte_1mb_over_256kb"] = tokens.slowest_growth;
    state.SetLabel("slowest token " + veve::bench::shown_token(tokens.slowest) +
                   "; each token's s at 1 MB (per byte over 256 KB): " + tokens.all);
}

// The sentences without the marks that could end them: a full stop, exclamation or question
// mark before a space or at the end, and the full-width ones anywhere.
std::vector<std::string> without_ends(std::vector<std::string> sentences) {
    for (std::string& sentence : sentences) {
        std::string kept;
        for (size_t i = 0; i < sentence.size(); ++i) {
            const char c = sentence[i];
            if ((c == '.' || c == '!' || c == '?') && (i + 1 == sentence.size() || sentence[i + 1] == ' ')) continue;
            bool wide = false;
            for (const std::string_view mark : {"\u3002", "\uFF01", "\uFF1F"})
                wide = wide || std::string_view(sentence).substr(i, mark.size()) == mark;
            if (wide) {
                i += 2;
                continue;
            }
            kept += c;
        }
        while (!kept.empty() && kept.back() == ' ') kept.pop_back();
        sentence = std::move(kept);
    }
    return sentences;
}

void grammar(benchmark::State& state, const LongTextLanguage& language) {
    const std::string code = language.code;
    const Call call = [code](const std::string& text) {
        char* spoken = veve_tn_fst(text.c_str(), code.c_str());
        benchmark::DoNotOptimize(spoken);
        veve_free_string(spoken);
    };
    const std::vector<std::string> sentences = language.written();
    const std::vector<std::string> bare = without_ends(sentences), words = without_ends(language.spoken());
    call(sentences.front());  // the language's grammars load on first use
    // Each kind of text at 10,000 and 100,000 characters, timed, and where the driver cuts the
    // longer one.
    struct Kind {
        const char* name;
        std::function<std::string(size_t)> text;
    };
    const std::vector<Kind> kinds{
        {"", [&](size_t characters) { return sentences_to(sentences, characters, true); }},
        // Each sentence a paragraph: a blank line ends a sentence in every language.
        {"ends_", [&](size_t characters) { return sentences_to(sentences, characters, true, "\n\n"); }},
        {"no_ends_", [&](size_t characters) { return sentences_to(bare, characters, true); }},
        {"words_", [&](size_t characters) { return sentences_to(words, characters, true); }},
    };
    std::vector<std::pair<double, double>> times(kinds.size());
    std::vector<size_t> cuts(kinds.size());
    std::pair<std::string, double> slowest;
    for (auto _ : state) {
        for (size_t k = 0; k < kinds.size(); ++k) {
            const std::string large = kinds[k].text(100'000);
            times[k] = {seconds_of(call, kinds[k].text(10'000), 2), seconds_of(call, large, 1)};
            cuts[k] = veve::fst::driver::sentences(large).size();
        }
        slowest = slowest_token(call, language.written_tokens, 100'000, true);
    }
    for (size_t k = 0; k < kinds.size(); ++k) {
        const std::string name = kinds[k].name;
        state.counters[name + "s_10k"] = times[k].first;
        state.counters[name + "s_100k"] = times[k].second;
        state.counters[name + "per_char_100k_over_10k"] = (times[k].second / 10) / times[k].first;
        state.counters[name + "sentences_100k"] = static_cast<double>(cuts[k]);
    }
    state.counters["worst_token_s_100k"] = slowest.second;
    state.SetLabel("slowest token " + veve::bench::shown_token(slowest.first));
}

// The written tokens every language shares: digits alone and grouped, a decimal comma between
// digits, digits joined by hyphens (which some grammars read as dates or as numbers and marks
// alike), an opening bracket, a letter.
const std::vector<std::string> WRITTEN_TOKENS{"1", "1 ", "9,", "1.5 ", "1-", "(", "( ", "a "};

// Those and a language's own.
std::vector<std::string> written_tokens(std::vector<std::string> own) {
    own.insert(own.begin(), WRITTEN_TOKENS.begin(), WRITTEN_TOKENS.end());
    return own;
}

// The spoken tokens of a language written with spaces: its own words among the marks and digits
// all of them share.
std::vector<std::string> spaced_tokens(std::initializer_list<std::string> words) {
    std::vector<std::string> tokens{"(", "( ", ", "};
    tokens.insert(tokens.end(), words);
    tokens.insert(tokens.end(), {"5 ", "5", "-", "- ", ".", ". "});
    return tokens;
}

const std::vector<LongTextLanguage>& languages() {
    static const std::vector<LongTextLanguage> all{
        {"en", veve::bench::english_spoken_sentences, veve::bench::english_sentences,
         spaced_tokens({"the ", "nine ", "hundred ", "and ", "one ", "point ", "oh ", "second ", "to ", "the one "}),
         WRITTEN_TOKENS},
        {"de", veve::bench::german_spoken_sentences, veve::bench::german_sentences,
         spaced_tokens({"der ", "neun ", "hundert ", "und ", "eins ", "komma ", "uhr ", "nine "}), WRITTEN_TOKENS},
        {"es", veve::bench::spanish_spoken_sentences, veve::bench::spanish_sentences,
         spaced_tokens({"el ", "nueve ", "cien ", "y ", "uno ", "coma ", "millones ", "nine "}), WRITTEN_TOKENS},
        {"fr", veve::bench::french_spoken_sentences, veve::bench::french_sentences,
         spaced_tokens({"le ", "neuf ", "cent ", "et ", "un ", "virgule ", "millions ", "nine "}), WRITTEN_TOKENS},
        {"hi", veve::bench::hindi_spoken_sentences, veve::bench::hindi_sentences,
         spaced_tokens({"\u0914\u0930 ", "\u0928\u094C ", "\u0938\u094C ", "\u090F\u0915 "}), written_tokens({"hai ", "\u20B9"})},
        {"ja", veve::bench::japanese_kanji_sentences, veve::bench::japanese_sentences,
         {"(", "( ", "\u3001", "\u4E5D", "\u4E07", "\u5341", "\u5186", "\u306E", "5", "-", "."},
         written_tokens({"\u306E", "\u65E5", "\u3001"})},
        {"zh", veve::bench::chinese_spoken_sentences, veve::bench::chinese_sentences,
         {"(", "( ", "\uFF0C", "\u4E5D", "\u4E07", "\u5341", "\u70B9", "\u7684", "5", "-", "."},
         written_tokens({"\u7684", "\u70B9", "\uFF0C"})},
    };
    return all;
}

const bool registered = [] {
    for (const LongTextLanguage& language : languages()) {
        benchmark::RegisterBenchmark((std::string("LongText_Inverse_") + language.code).c_str(),
                                     [&language](benchmark::State& state) { inverse(state, language); })
            ->Iterations(1)
            ->Unit(benchmark::kMillisecond);
    }
    for (const LongTextLanguage& language : languages()) {
        benchmark::RegisterBenchmark((std::string("LongText_Grammar_") + language.code).c_str(),
                                     [&language](benchmark::State& state) { grammar(state, language); })
            ->Iterations(1)
            ->Unit(benchmark::kMillisecond);
    }
    return true;
}();

}  // namespace

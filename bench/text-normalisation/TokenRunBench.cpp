// The grammar normaliser (veve_tn_fst) on runs of one short token, in every language: the
// tokens whose readings can tie all along a run ("1-1-1-…" is a date, or numbers and marks, at
// the same weight), so that no position of the run is one every path of the grammar's search
// passes through one state.
//
//   build/bench/bench/text-normalisation/veve_bench --benchmark_filter=TokenRuns
//
// TokenRuns_Grammar_<lang>: each token written again and again, nothing between, to 25,000 and
// to 100,000 characters, one call each: the tokens every language shares ("1-", "12-", "1/",
// "1:", "1.", "1,", letters beside digits, signs before them), and tokens drawn from a generator
// with a fixed seed, the same for every language: one to three digits, the marks that join
// numbers, letters, and the language's own signs, marks and digits, in the shapes digits-mark,
// digits-mark-digits-mark, letter-digits, digits-letter, sign-digits, digits-mark-letter. Each
// call's time is the calling thread's processor time; its memory is the peak of the resident
// set above what it was before the call, the heap's free memory handed back and the kernel's
// high-water mark set back first. The goals, for every token: at most 1 s and 100 MB per
// 100,000 characters ("worst_s_100k", "worst_mb_100k"), and linear: the cost per character of the
// slowest token at 100,000 over that at 25,000 (the best of three calls) at most 1.3
// ("slowest_per_char_100k_over_25k").
// The label names the slowest and the hungriest token with their figures; "tokens" counts them.
#include "BenchSupport.h"

#include <benchmark/benchmark.h>

#include "veve.h"

#include <algorithm>
#include <cstdio>
#include <random>
#include <string>
#include <vector>

namespace {

struct Language {
    const char* code;
    std::vector<std::string> own;  // signs, marks and digits of its own writing
};

const std::vector<Language>& languages() {
    static const std::vector<Language> all{
        {"en", {"$", "%", "\u00B0"}},
        {"de", {"\u20AC", "\u00DF", "\u00B0", "Nr"}},
        {"es", {"\u20AC", "\u00BA", "\u00AA", "n.\u00BA"}},
        {"fr", {"\u20AC", "\u00B0", "e", "\u00E8"}},
        {"hi", {"\u0964", "\u0967", "\u20B9", "\u0935\u093E\u0902"}},
        {"ja", {"\u65E5", "\u6708", "\u3001", "\u5186", "\u4E07", "\uFF10"}},
        {"zh", {"\u70B9", "\u4E2A", "\uFF0C", "\u6708", "\u4E07", "\u4E24"}},
    };
    return all;
}

// The tokens every language shares.
const std::vector<std::string> SHARED{"1-", "12-", "1/", "1:", "1.", "1,", "a1", "4B", "#1", "-1", "1 -"};

// A token of the generator: `random` draws its shape and its parts.
std::string generated_token(std::mt19937& random, const std::vector<std::string>& own) {
    static const std::string MARKS = "-/:.,+#%()'&_*=";
    static const std::vector<std::string> LETTERS{"a", "x", "D", "K", "h", "v", "\u00E9"};
    const auto pick = [&](int size) { return std::uniform_int_distribution<int>(0, size - 1)(random); };
    const auto digits = [&] {
        std::string out;
        for (int i = pick(3); i >= 0; --i) out += static_cast<char>('0' + pick(10));
        return out;
    };
    const auto mark = [&] {
        // A mark of the language's own one time in four.
        if (pick(4) == 0) return own[static_cast<size_t>(pick(static_cast<int>(own.size())))];
        return std::string(1, MARKS[static_cast<size_t>(pick(static_cast<int>(MARKS.size())))]);
    };
    const auto letter = [&] { return LETTERS[static_cast<size_t>(pick(static_cast<int>(LETTERS.size())))]; };
    switch (pick(6)) {
    case 0:
        return digits() + mark();
    case 1:
        return digits() + mark() + digits() + mark();
    case 2:
        return letter() + digits();
    case 3:
        return digits() + letter();
    case 4:
        return mark() + digits();
    default:
        return digits() + mark() + letter();
    }
}

// The shared tokens, then 24 of the generator's.
std::vector<std::string> tokens_of(const Language& language) {
    std::vector<std::string> tokens = SHARED;
    std::mt19937 random(20261230);
    while (tokens.size() < SHARED.size() + 24) {
        std::string token = generated_token(random, language.own);
        bool known = false;
        for (const std::string& t : tokens) known = known || t == token;
        if (!known) tokens.push_back(std::move(token));
    }
    return tokens;
}

// The token written again and again until the text holds `characters` characters.
std::string run_of(const std::string& token, size_t characters) {
    size_t each = 0;
    for (const char c : token) each += (static_cast<unsigned char>(c) & 0xC0) != 0x80;
    std::string text;
    for (size_t held = 0; held < characters; held += each) text += token;
    return text;
}

// One call's processor time in seconds and the peak of the resident set it added in kilobytes
// (negative when the peak cannot be measured).
struct Cost {
    double seconds = 0;
    double kilobytes = 0;
};

Cost cost_of(const std::string& code, const std::string& text) {
    Cost cost;
    const bool measured = veve::bench::restart_peak();
    const double before = veve::bench::resident_kilobytes();
    const double start = veve::bench::thread_seconds();
    char* spoken = veve_tn_fst(text.c_str(), code.c_str());
    cost.seconds = veve::bench::thread_seconds() - start;
    cost.kilobytes = measured ? veve::bench::peak_resident_kilobytes() - before : -1;
    benchmark::DoNotOptimize(spoken);
    veve_free_string(spoken);
    return cost;
}

void token_runs(benchmark::State& state, const Language& language) {
    const std::string code = language.code;
    const std::vector<std::string> tokens = tokens_of(language);
    veve_free_string(veve_tn_fst("1", code.c_str()));  // the language's grammars load on first use
    std::string slowest, hungriest;
    Cost slowest_cost, hungriest_cost;
    double growth = 0;
    for (auto _ : state) {
        for (const std::string& token : tokens) {
            const Cost large = cost_of(code, run_of(token, 100'000));
            if (large.kilobytes < 0) {
                state.SkipWithError("the peak of the resident set cannot be set back (/proc/self/clear_refs)");
                return;
            }
            if (large.seconds > slowest_cost.seconds) {
                slowest = token;
                slowest_cost = large;
                // The shorter call is over in a few tens of milliseconds, which the other work of
                // a loaded machine stretches most: the best of three.
                const std::string quarter = run_of(token, 25'000);
                double seconds = cost_of(code, quarter).seconds;
                for (int round = 0; round < 2; ++round) seconds = std::min(seconds, cost_of(code, quarter).seconds);
                growth = (large.seconds / 4) / seconds;
            }
            if (large.kilobytes > hungriest_cost.kilobytes) {
                hungriest = token;
                hungriest_cost = large;
            }
        }
    }
    state.counters["tokens"] = static_cast<double>(tokens.size());
    state.counters["worst_s_100k"] = slowest_cost.seconds;
    state.counters["worst_mb_100k"] = hungriest_cost.kilobytes / 1024;
    state.counters["slowest_per_char_100k_over_25k"] = growth;
    char label[160];
    std::snprintf(label, sizeof label, "slowest %s %.3f s (%.1f MB), hungriest %s %.1f MB (%.3f s)",
                  veve::bench::shown_token(slowest).c_str(), slowest_cost.seconds, slowest_cost.kilobytes / 1024,
                  veve::bench::shown_token(hungriest).c_str(), hungriest_cost.kilobytes / 1024, hungriest_cost.seconds);
    state.SetLabel(label);
}

const bool registered = [] {
    for (const Language& language : languages()) {
        benchmark::RegisterBenchmark((std::string("TokenRuns_Grammar_") + language.code).c_str(),
                                     [&language](benchmark::State& state) { token_runs(state, language); })
            ->Iterations(1)
            ->Unit(benchmark::kMillisecond);
    }
    return true;
}();

}  // namespace

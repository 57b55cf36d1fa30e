#pragma once

// The sentence benchmarks of one direction, shared by the written-to-spoken and the
// spoken-to-written runs: first-use memory, the sentence search over the corpus, the bare chain
// on exactly the spans the search asks, ICU's lower-casing and word splitting of the same
// sentences, and the ratios (the goal: the search at most 1.3 times the chain).
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace veve::bench {

struct SentenceCorpus {
    std::vector<std::string> sentences;
    std::vector<std::string> spans;  // every span the search asks, in order, over all sentences
};

struct SentenceBenchmarks {
    std::string name;                                        // "EnglishSentences", ...
    std::function<std::vector<std::string>()> read_sentences;  // the corpus, read afresh
    std::function<const SentenceCorpus&()> corpus;           // the sentences and their spans, listed once
    std::function<void(const std::string&)> normalize_sentence;
    std::function<void(const std::string&)> ask_span;
    // When set, asked instead of ask_span with the place of each span in corpus().spans, for a
    // chain that also reads the words around a span.
    std::function<void(size_t span_index)> ask_listed_span = {};
};

// Registers <name>_FirstUseMemory, <name>_Search, <name>_BareSpanChain,
// <name>_IcuLowerCaseAndSplit and <name>_Ratio, in that order. Each timing is the best of several rounds over the whole corpus.
void register_sentence_benchmarks(const SentenceBenchmarks& benchmarks);

// The best of `rounds` timings (the thread's processor time) of ICU lower-casing the sentences
// and cutting them into words, the least a pass over their words has to do; none when ICU has no
// word-break iterator.
std::optional<double> icu_lower_case_and_split_seconds(const std::vector<std::string>& sentences, int rounds);

}  // namespace veve::bench

#pragma once

// Shared by the text-normalisation benchmarks; C++17-clean, since the grammar benchmark is
// compiled as C++17 for OpenFst.
#include <algorithm>
#include <string>
#include <vector>

namespace veve::bench {

// The written and the spoken sentences of the German corpus, in file order.
std::vector<std::string> german_sentences();
std::vector<std::string> german_spoken_sentences();

// The written sentences of the shared English corpus, in file order.
std::vector<std::string> english_sentences();
// Their spoken forms, in the same order: recogniser-style input for inverse normalisation.
std::vector<std::string> english_spoken_sentences();
// The written and the spoken sentences of the Spanish corpus, in file order.
std::vector<std::string> spanish_sentences();
std::vector<std::string> spanish_spoken_sentences();
// The written and the spoken sentences of the French corpus, in file order.
std::vector<std::string> french_sentences();
std::vector<std::string> french_spoken_sentences();
// The written sentences of the Chinese corpus, and spoken ones with their numbers in numerals.
std::vector<std::string> chinese_sentences();
std::vector<std::string> chinese_spoken_sentences();
// The Japanese corpus: sentences with written digits, and sentences with kanji numerals.
std::vector<std::string> japanese_sentences();
std::vector<std::string> japanese_kanji_sentences();
// The Hindi corpus: romanised sentences with written digits, and sentences with Devanagari
// number words.
std::vector<std::string> hindi_sentences();
std::vector<std::string> hindi_spoken_sentences();

// A token as a label: quoted, each space shown as U+2423, so that "( " and "(" tell apart.
std::string shown_token(const std::string& token);

// The resident set in kilobytes, from /proc/self/status.
double resident_kilobytes();

// The kernel's high-water mark of the resident set set back to the resident set as it is, after
// the heap has handed its free memory back, so that memory earlier work left free counts again
// when it is taken afresh; false when the mark cannot be set back (/proc/self/clear_refs).
bool restart_peak();
// The high-water mark of the resident set in kilobytes, from /proc/self/status.
double peak_resident_kilobytes();

// The calling thread's CPU time in seconds: every timed side runs on one thread, and a loaded
// machine's other work then stretches neither side of a ratio.
double thread_seconds();

// The best of `rounds` timings of the work, in seconds of the thread's CPU time.
template <class Work>
double best_seconds(int rounds, Work&& work) {
    double best = 0;
    for (int round = 0; round < rounds; ++round) {
        const double start = thread_seconds();
        work();
        const double seconds = thread_seconds() - start;
        best = round == 0 ? seconds : std::min(best, seconds);
    }
    return best;
}

}  // namespace veve::bench

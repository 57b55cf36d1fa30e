/*
 * Supplies the benchmarks with test sentences and with readings of CPU time and memory. The
 * sentence functions pass a file name and a column number to one reader, which opens and parses
 * the file anew on each call, so a caller that times work should load its sentences beforehand.
 * The memory readings come from Linux's /proc: to measure the peak of one piece of work, call
 * restart_peak, do the work, then read peak_resident_kilobytes.
 */
#include "BenchSupport.h"

#include <cstring>
#include <filesystem>
#include <ctime>
#include <fstream>
#include <malloc.h>
#include <stdexcept>

namespace veve::bench {

double thread_seconds() {
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    // Seconds and nanoseconds join into one number: 2 s and 500,000,000 ns give 2.5. Time the
    // thread spends asleep or blocked is not counted.
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

namespace {

// One column of a corpus: 0 the written sentences, 1 the spoken ones (a third column, which the
// tests read, ends the spoken one).
std::vector<std::string> corpus_column(const char* file, int column) {
    std::ifstream in(std::filesystem::path(MIRELO_FIXTURES_DIR) / "text-normalisation" / file);
    if (!in) throw std::runtime_error(std::string(file) + " is missing");
    std::vector<std::string> sentences;
    std::string line;
    while (std::getline(in, line)) {
        // The empty test must come first, as front() on an empty string is undefined.
        if (line.empty() || line.front() == '#') continue;
        const size_t tab = line.find('\t');
        if (column == 0) {
            // Without a tab, `tab` is npos and the whole line is taken. Such a line adds nothing
            // to column 1, so the two columns match by index only if each sentence line has a tab.
            sentences.push_back(line.substr(0, tab));
        } else if (tab != std::string::npos) {
            const size_t end = line.find('\t', tab + 1);
            // For "ab\tcde\tf", tab is 2 and end is 6, so 6 - 2 - 1 = 3 characters from position 3
            // give "cde".
            sentences.push_back(line.substr(tab + 1, end == std::string::npos ? std::string::npos : end - tab - 1));
        }
    }
    return sentences;
}

}  // namespace

std::vector<std::string> german_sentences() { return corpus_column("german_sentences.tsv", 0); }

std::vector<std::string> german_spoken_sentences() { return corpus_column("german_sentences.tsv", 1); }

std::vector<std::string> english_sentences() { return corpus_column("english_speech_sentences.tsv", 0); }

std::vector<std::string> english_spoken_sentences() { return corpus_column("english_speech_sentences.tsv", 1); }

std::vector<std::string> spanish_sentences() { return corpus_column("spanish_sentences.tsv", 0); }

std::vector<std::string> spanish_spoken_sentences() { return corpus_column("spanish_sentences.tsv", 1); }

std::vector<std::string> french_sentences() { return corpus_column("french_sentences.tsv", 0); }

std::vector<std::string> french_spoken_sentences() { return corpus_column("french_sentences.tsv", 1); }

std::vector<std::string> chinese_sentences() { return corpus_column("chinese_sentences.tsv", 0); }

std::vector<std::string> chinese_spoken_sentences() { return corpus_column("chinese_sentences.tsv", 1); }

std::vector<std::string> japanese_sentences() { return corpus_column("japanese_sentences.tsv", 0); }

std::vector<std::string> japanese_kanji_sentences() { return corpus_column("japanese_sentences.tsv", 1); }

std::vector<std::string> hindi_sentences() { return corpus_column("hindi_sentences.tsv", 0); }

std::vector<std::string> hindi_spoken_sentences() { return corpus_column("hindi_sentences.tsv", 1); }

namespace {

// A field of /proc/self/status in kilobytes ("VmRSS:", "VmHWM:"), or 0.
double status_kilobytes(const char* field) {
    std::ifstream status("/proc/self/status");
    std::string line;
    // The field must start the line; stod then skips the blanks before the number and stops at the
    // unit after it.
    while (std::getline(status, line))
        if (line.rfind(field, 0) == 0) return std::stod(line.substr(std::strlen(field)));
    return 0;
}

}  // namespace

std::string shown_token(const std::string& token) {
    std::string out = "\"";
    // The visible space takes several bytes in UTF-8, hence a string and not a char; other bytes
    // are copied singly, which leaves multi-byte characters intact.
    for (const char c : token) out += c == ' ' ? std::string("\u2423") : std::string(1, c);
    return out + "\"";
}

double resident_kilobytes() { return status_kilobytes("VmRSS:"); }

bool restart_peak() {
    malloc_trim(0);
    std::ofstream clear("/proc/self/clear_refs");
    clear << "5";
    // Flushing makes the write happen now, so that a refusal by the kernel shows in the stream
    // state returned below.
    clear.flush();
    return static_cast<bool>(clear);
}

double peak_resident_kilobytes() { return status_kilobytes("VmHWM:"); }

}  // namespace veve::bench

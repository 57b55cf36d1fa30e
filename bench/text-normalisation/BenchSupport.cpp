#include "BenchSupport.h"

#include <filesystem>
#include <fstream>
#include <stdexcept>

namespace veve::bench {

std::vector<std::string> english_sentences() {
    std::ifstream in(std::filesystem::path(MIRELO_FIXTURES_DIR) / "text-normalisation" / "english_speech_sentences.tsv");
    if (!in) throw std::runtime_error("english_speech_sentences.tsv is missing");
    std::vector<std::string> sentences;
    std::string line;
    while (std::getline(in, line)) {
        if (line.empty() || line.front() == '#') continue;
        sentences.push_back(line.substr(0, line.find('\t')));
    }
    return sentences;
}

double resident_kilobytes() {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind("VmRSS:", 0) == 0) return std::stod(line.substr(6));
    return 0;
}

}  // namespace veve::bench

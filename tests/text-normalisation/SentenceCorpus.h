#pragma once

#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

// The sentence corpora of tests/fixtures/text-normalisation, which the benchmarks read too.
namespace veve::testing {

// One line of a corpus: "written<TAB>spoken", and where the inverse direction writes the numbers
// back, a third column with what it writes ("=": the written sentence itself).
struct CorpusLine {
    std::string written;
    std::string spoken;
    std::optional<std::string> read_back;
};

inline std::vector<CorpusLine> read_corpus(const char* file) {
    std::ifstream in(std::filesystem::path(MIRELO_FIXTURES_DIR) / "text-normalisation" / file);
    std::vector<CorpusLine> lines;
    std::string line;
    while (std::getline(in, line)) {
        if (line.empty() || line.front() == '#') continue;
        const size_t tab = line.find('\t');
        if (tab == std::string::npos) continue;
        const size_t second = line.find('\t', tab + 1);
        CorpusLine read{line.substr(0, tab), line.substr(tab + 1, second - tab - 1), std::nullopt};
        if (second != std::string::npos) {
            const std::string back = line.substr(second + 1);
            read.read_back = back == "=" ? read.written : back;
        }
        lines.push_back(std::move(read));
    }
    return lines;
}

}  // namespace veve::testing

#pragma once

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace mirelo::testing {

// The copies a store kept aside of a file that loaded with loss, sorted by name.
inline std::vector<std::filesystem::path> corruptCopies(const std::filesystem::path& folder) {
    std::vector<std::filesystem::path> found;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        if (entry.path().filename().string().find(".corrupt-") != std::string::npos) found.push_back(entry.path());
    std::sort(found.begin(), found.end());
    return found;
}

inline void writeText(const std::filesystem::path& path, const std::string& text) {
    std::ofstream(path, std::ios::binary) << text;
}

// Lines a store logged, kept for the test to look at.
struct LogLines {
    std::vector<std::string> lines;
    auto sink() {
        return [this](std::string line) { lines.push_back(std::move(line)); };
    }
};

}  // namespace mirelo::testing

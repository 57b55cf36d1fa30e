#pragma once

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "engine/support/Log.h"

namespace mirelo::testing {

// The app log of this test process and the messages added since a point.
class LogTail {
public:
    LogTail() : start_(size()) {}

    // The messages (the text after the time stamp) written since construction.
    std::vector<std::string> messages() const {
        const auto& path = file();
        Log::flush();
        std::ifstream in(path);
        in.seekg(static_cast<std::streamoff>(start_));
        std::vector<std::string> out;
        for (std::string line; std::getline(in, line);) {
            const auto gap = line.find("  ");
            out.push_back(gap == std::string::npos ? line : line.substr(gap + 2));
        }
        return out;
    }
    int count(const std::string& piece) const {
        int n = 0;
        for (const auto& message : messages())
            if (message.find(piece) != std::string::npos) ++n;
        return n;
    }
    bool contains(const std::string& piece) const { return count(piece) > 0; }

    // The test process's own log: its state folder is private (the tests' main gives every
    // process a machine of its own), so no other process writes into it.
    static const std::filesystem::path& file() { return Log::fileURL(); }

private:
    static std::uintmax_t size() {
        const auto& path = file();
        Log::flush();
        std::error_code error;
        const auto bytes = std::filesystem::file_size(path, error);
        return error ? 0 : bytes;
    }

    std::uintmax_t start_;
};

}  // namespace mirelo::testing

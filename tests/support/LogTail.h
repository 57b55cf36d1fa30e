#pragma once

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "engine/support/Log.h"
#include "support/ScopedEnv.h"
#include "support/TempDir.h"

namespace mirelo::testing {

// The app log of this test process, in a temporary state folder chosen before anything logs
// (so tests never write into the real log), and the messages added since a point.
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

    static const std::filesystem::path& file() {
        static TempDir state;
        static const std::filesystem::path path = [] {
            ScopedEnv home("XDG_STATE_HOME", state.path().string());
            return Log::fileURL();
        }();
        return path;
    }

private:
    static std::uintmax_t size() {
        const auto& path = file();  // first, so the log is placed before anything touches it
        Log::flush();
        std::error_code error;
        const auto bytes = std::filesystem::file_size(path, error);
        return error ? 0 : bytes;
    }

    std::uintmax_t start_;
};

}  // namespace mirelo::testing

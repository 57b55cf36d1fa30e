#pragma once

#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

namespace mirelo::testing {

// A program for tests to run in place of a real one (an opener, an editor): a /bin/sh script
// that records the arguments of every run it gets, each exactly as received, and does nothing
// else.
class ArgumentRecorder {
public:
    // Writes the script into `folder` under `name`, executable.
    ArgumentRecorder(const std::filesystem::path& folder, const std::string& name);

    const std::filesystem::path& program() const { return program_; }
    // The arguments of each finished run, in order.
    std::vector<std::vector<std::string>> runs() const;
    // Waits (sleeping, no event loop) until `count` runs have finished or `timeout` passes.
    bool waitForRuns(std::size_t count, std::chrono::milliseconds timeout = std::chrono::seconds(10)) const;

private:
    std::filesystem::path program_;
    std::filesystem::path log_;
};

}  // namespace mirelo::testing

/*
 * Generates a shell script that logs its own arguments, and reads that log back. Writer and reader
 * share one format: for each run a count field, then that many argument fields, each ended by a
 * NUL, so spaces, newlines and empty arguments come back unchanged. The log is parsed afresh on
 * each call of runs(), which waitForRuns() polls.
 */
#include "support/ArgumentRecorder.h"

#include <fstream>
#include <iterator>
#include <stdexcept>
#include <thread>

namespace mirelo::testing {

namespace fs = std::filesystem;

ArgumentRecorder::ArgumentRecorder(const fs::path& folder, const std::string& name)
    : program_(folder / name), log_(folder / (name + ".runs")) {
    std::string log = "'";
    log += log_.string();
    log += "'";
    std::ofstream script(program_);
    // Each run: its argument count, then each argument, NUL-terminated, appended in one write.
    script << "#!/bin/sh\n"
           << "record=$(mktemp)\n"
           << "{ printf '%s\\0' \"$#\"; for a in \"$@\"; do printf '%s\\0' \"$a\"; done; } > \"$record\"\n"
           << "cat \"$record\" >> " << log << "\n"
           << "rm -f \"$record\"\n";
    // Closing flushes the text, so the check below also catches a write that fails only then.
    script.close();
    if (!script) throw std::runtime_error("could not write " + program_.string());
    fs::permissions(program_, fs::perms::owner_all, fs::perm_options::replace);
}

std::vector<std::vector<std::string>> ArgumentRecorder::runs() const {
    std::ifstream in(log_, std::ios::binary);
    const std::string data((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::vector<std::string> fields;
    std::size_t from = 0;
    // Text after the last NUL is an unfinished field and is left out. A log that does not exist
    // yet reads as empty and gives no runs.
    for (std::size_t at = data.find('\0'); at != std::string::npos; at = data.find('\0', from)) {
        fields.push_back(data.substr(from, at - from));
        from = at + 1;
    }
    std::vector<std::vector<std::string>> out;
    for (std::size_t i = 0; i < fields.size();) {
        const std::size_t count = std::stoul(fields[i++]);
        // A count of 2 with one field after it is a run still being appended, so parsing stops
        // before it.
        if (i + count > fields.size()) break;
        out.emplace_back(fields.begin() + static_cast<std::ptrdiff_t>(i),
                         fields.begin() + static_cast<std::ptrdiff_t>(i + count));
        i += count;
    }
    return out;
}

bool ArgumentRecorder::waitForRuns(std::size_t count, std::chrono::milliseconds timeout) const {
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    while (runs().size() < count) {
        if (std::chrono::steady_clock::now() > deadline) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return true;
}

}  // namespace mirelo::testing

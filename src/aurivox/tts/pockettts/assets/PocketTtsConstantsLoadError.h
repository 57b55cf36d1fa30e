#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>

namespace aurivox::PocketTtsConstantsLoader {

// Why a language pack's constants or a voice file could not be used. The text is the whole
// report (what() returns it unchanged); invalidSize also carries the size it wanted and the one
// it found (both 0 for the other cases).
class LoadError : public std::runtime_error {
public:
    enum class Case {
        fileNotFound,         // a missing file, or a voice name with nothing usable in it
        invalidSize,          // a file or tensor of the wrong size or layout
        malformed,            // a safetensors header or entry that cannot be used
        tokenizerLoadFailed,  // the tokenizer model did not parse; the text is the parser's
    };

    static LoadError fileNotFound(const std::string& text) { return {Case::fileNotFound, text, 0, 0}; }
    static LoadError invalidSize(const std::string& text, std::int64_t expected, std::int64_t actual) {
        return {Case::invalidSize, text, expected, actual};
    }
    static LoadError malformed(const std::string& text) { return {Case::malformed, text, 0, 0}; }
    static LoadError tokenizerLoadFailed(const std::string& text) { return {Case::tokenizerLoadFailed, text, 0, 0}; }

    Case errorCase() const { return case_; }
    std::string text() const { return what(); }
    std::int64_t expected() const { return expected_; }
    std::int64_t actual() const { return actual_; }

private:
    LoadError(Case errorCase, const std::string& text, std::int64_t expected, std::int64_t actual)
        : std::runtime_error(text), case_(errorCase), expected_(expected), actual_(actual) {}

    Case case_;
    std::int64_t expected_;
    std::int64_t actual_;
};

}  // namespace aurivox::PocketTtsConstantsLoader

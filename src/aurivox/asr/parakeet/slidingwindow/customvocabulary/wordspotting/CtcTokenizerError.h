#pragma once

#include <exception>
#include <filesystem>
#include <stdexcept>
#include <string>

namespace aurivox {

// Why the CTC tokenizer could not be made. what() is the text shown to the user.
class CtcTokenizerError : public std::runtime_error {
public:
    enum class Case {
        tokenizerNotFound,           // "tokenizer.json not found at <path>"
        initializationFailed,        // "Failed to initialize HuggingFace tokenizer: <the error's text>"
        applicationSupportNotFound,  // "Application Support directory not found"
    };

    static CtcTokenizerError tokenizerNotFound(std::filesystem::path file);
    static CtcTokenizerError initializationFailed(std::exception_ptr error);
    static CtcTokenizerError applicationSupportNotFound();

    Case errorCase() const { return case_; }
    // The file of tokenizerNotFound; empty otherwise.
    const std::filesystem::path& file() const { return file_; }
    // The failure initializationFailed wraps; none otherwise.
    const std::exception_ptr& underlyingError() const { return underlying_; }

private:
    CtcTokenizerError(Case errorCase, std::filesystem::path file, std::exception_ptr underlying,
                      const std::string& text);

    Case case_;
    std::filesystem::path file_;
    std::exception_ptr underlying_;
};

}  // namespace aurivox

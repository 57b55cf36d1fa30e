#pragma once

#include <filesystem>
#include <stdexcept>
#include <string>

namespace aurivox {

// Why a tokenizer.json could not be loaded as a byte-pair-encoding description. what() is the
// text shown to the user.
class BpeTokenizerError : public std::runtime_error {
public:
    enum class Case {
        fileNotFound,              // "tokenizer.json not found at <path>"
        invalidJSON,               // "Invalid JSON: <detail>"
        missingField,              // "Missing required field: <key path>"
        unsupportedTokenizerType,  // "Unsupported tokenizer type: <type>. Only 'BPE' is supported."
    };

    static BpeTokenizerError fileNotFound(std::filesystem::path file);
    static BpeTokenizerError invalidJSON(std::string detail);
    static BpeTokenizerError missingField(std::string keyPath);
    static BpeTokenizerError unsupportedTokenizerType(std::string type);

    Case errorCase() const { return case_; }
    // The detail, key path or type; empty for fileNotFound.
    const std::string& detail() const { return detail_; }
    // The file of fileNotFound; empty otherwise.
    const std::filesystem::path& file() const { return file_; }

private:
    BpeTokenizerError(Case errorCase, std::string detail, std::filesystem::path file, const std::string& text);

    Case case_;
    std::string detail_;
    std::filesystem::path file_;
};

}  // namespace aurivox

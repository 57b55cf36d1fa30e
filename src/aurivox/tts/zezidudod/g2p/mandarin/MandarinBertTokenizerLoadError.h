#pragma once

#include <filesystem>
#include <stdexcept>
#include <string>

namespace aurivox {

// A g2pW vocabulary ("vocab.txt") that cannot serve as the tokenizer's. what() is the
// description.
class MandarinBertTokenizerLoadError : public std::runtime_error {
public:
    enum class Case { missingSpecialToken, emptyVocab };

    // "BERT vocab is missing required special token '<token>'".
    static MandarinBertTokenizerLoadError missingSpecialToken(std::string token);
    // "BERT vocab at <path> is empty".
    static MandarinBertTokenizerLoadError emptyVocab(std::filesystem::path file);

    Case errorCase() const { return case_; }
    // The missing token (missingSpecialToken).
    const std::string& text() const { return text_; }
    // The vocabulary file (emptyVocab).
    const std::filesystem::path& path() const { return path_; }
    std::string errorDescription() const { return what(); }

private:
    MandarinBertTokenizerLoadError(Case errorCase, std::string text, std::filesystem::path path,
                                   const std::string& description);

    Case case_;
    std::string text_;
    std::filesystem::path path_;
};

}  // namespace aurivox
